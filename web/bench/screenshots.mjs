// The README's screenshots of the page: the Order example (the README's schema) with the package
// `models`, in the light scheme, at the two sizes the tests use, desktop 1366x800 and phone
// 390x844 (its Go view), each at a device scale factor of 1. Made smaller by pngquant and optipng
// when they are installed (scripts/web.sh installs them), else left as Chromium writes them.
//   node web/bench/screenshots.mjs [OUTDIR]   writes OUTDIR/page.png and OUTDIR/page-phone.png (docs)
import { spawnSync } from "node:child_process";
import { statSync } from "node:fs";
import { join, resolve } from "node:path";
import { afterRun, launch, pageDir, repo, serve } from "../test/harness.mjs";

const outDir = resolve(process.argv[2] ?? join(repo, "docs"));
const sizes = [
  { file: "page.png", viewport: { width: 1366, height: 800 } },
  { file: "page-phone.png", viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true },
];

const has = (tool) => spawnSync("sh", ["-c", `command -v ${tool}`]).status === 0;

const server = await serve(pageDir);
const browser = await launch();
try {
  for (const size of sizes) {
    const context = await browser.newContext({
      viewport: size.viewport,
      deviceScaleFactor: 1,
      isMobile: size.isMobile ?? false,
      hasTouch: size.hasTouch ?? false,
      colorScheme: "light",
      reducedMotion: "reduce",
    });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => document.body.dataset.runs === "1");
    await afterRun(page, () => page.getByRole("button", { name: "Order", exact: true }).click());
    await afterRun(page, () => page.locator("#package").fill("models"));
    // No focus ring or caret in the picture.
    await page.evaluate(() => document.activeElement?.blur());
    await page.waitForTimeout(200);
    const path = join(outDir, size.file);
    await page.screenshot({ path, animations: "disabled", caret: "hide" });
    await context.close();
    const shot = statSync(path).size;
    if (has("pngquant")) {
      spawnSync("pngquant", ["--force", "--skip-if-larger", "--strip", "--quality=70-95", "--output", path, path], { stdio: "inherit" });
    }
    if (has("optipng")) spawnSync("optipng", ["-quiet", "-o5", "-strip", "all", path], { stdio: "inherit" });
    console.log(`${path}: ${size.viewport.width}x${size.viewport.height}, ${statSync(path).size} bytes (${shot} as taken)`);
  }
} finally {
  await browser.close();
  server.stop();
}

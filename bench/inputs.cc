// Benchmark documents: realistic schema collections and adversarial shapes, deterministic per seed.
#include "bench/inputs.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace schemastruct::bench {
namespace {

// splitmix64: small, fast, and the same sequence on every platform.
class Random {
 public:
  // Equal seeds give equal sequences, and the seed needs no preparation: zero works too, because
  // next() adds its step before it mixes.
  explicit Random(std::uint64_t seed) : state_(seed) {}

  // Only the added constant advances state_; the shifts and multiplications scramble a copy. The
  // unsigned arithmetic is meant to wrap around at 64 bits.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number in [0, n).
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // True with a chance of `percent` in a hundred.
  bool chance(unsigned percent) { return next() % 100 < percent; }
  template <class T, std::size_t N>
  const T& pick(const std::array<T, N>& from) {
    // Each pick takes one number from the sequence, and N comes from the array's type. Adding an
    // entry to a table therefore changes which entries a given seed selects.
    return from[below(N)];
  }

 private:
  std::uint64_t state_;
};

// Property names and descriptions are built from these, and Writer writes them without escaping,
// so an entry may hold no quote, backslash or control byte. They are lower case except for URL,
// TCP and UDP, which the capitalising code leaves as they are.
constexpr auto kWords = std::to_array<std::string_view>(
    {"the",      "resource",  "name",      "of",          "a",          "value",     "is",
     "used",     "to",        "identify",  "when",        "set",        "this",      "field",
     "must",     "be",        "unique",    "within",      "namespace",  "cluster",   "and",
     "cannot",   "updated",   "specifies", "list",        "containers", "belonging", "pod",
     "defaults", "empty",     "if",        "not",         "provided",   "number",    "seconds",
     "after",    "which",     "request",   "times",       "out",        "maximum",   "allowed",
     "for",      "each",      "entry",     "in",          "map",        "keys",      "are",
     "strings",  "optional",  "required",  "deprecated",  "since",      "version",   "use",
     "instead",  "selector",  "labels",    "annotations", "describes",  "how",       "should",
     "handle",   "errors",    "retry",     "policy",      "backoff",    "limit",     "path",
     "relative", "root",      "directory", "file",        "mode",       "bits",      "octal",
     "secret",   "reference", "token",     "endpoint",    "URL",        "scheme",    "host",
     "port",     "protocol",  "TCP",       "UDP",         "default",    "service",   "account",
     "image",    "pull",      "registry",  "credentials"});

// Used for definition names, titles, enum values and example names. The capital at the start of
// each lets uniqueName() join them without a separator.
constexpr auto kNouns = std::to_array<std::string_view>(
    {"Account",   "Address", "Binding",    "Bucket",   "Cache",   "Claim",  "Condition", "Config",
     "Container", "Cron",    "Deployment", "Endpoint", "Event",   "Filter", "Gateway",   "Group",
     "Handler",   "Image",   "Ingress",    "Job",      "Key",     "Label",  "Lease",     "Limit",
     "Listener",  "Metric",  "Network",    "Node",     "Policy",  "Port",   "Probe",     "Quota",
     "Record",    "Route",   "Rule",       "Secret",   "Service", "Shape",  "Status",    "Volume"});

// Prefixes of definition names. They appear both as member names and after "#/definitions/" in
// references, so besides JSON escapes they must avoid '/' and '~', which have a meaning of their
// own in a JSON pointer.
constexpr auto kGroups = std::to_array<std::string_view>(
    {"io.k8s.api.core.v1", "io.k8s.api.apps.v1", "com.example.billing.v2", "org.acme.storage",
     "net.cloud.compute.v1beta1", "dev.tools.ci", "io.metrics.v3", "com.shop.orders"});

constexpr auto kFormats =
    std::to_array<std::string_view>({"date-time", "uri", "email", "uuid", "int64", "hostname"});

// Compared with the requested TargetBytes, not with the text written so far, so the definitions of
// one document are either all of the small kind or all of the large kind.
constexpr std::size_t kSmallDocument = 16 * 1024;

// Pieces of description text beyond plain words: JSON escapes and raw UTF-8.
constexpr auto kDescriptionExtras = std::to_array<std::string_view>(
    {"\\n\\n", "\\\"quoted\\\"", "caf\\u00e9", "C:\\\\path\\\\to", "\\tindented",
     "na\xc3\xafve",  // naïve, raw UTF-8
     "\xe2\x80\x94",  // an em dash
     "\\u00b5s", "e.g. `kubectl apply`", "\\/api\\/v1"});

// Writes JSON text with commas, and indentation unless minified.
class Writer {
 public:
  // Text is appended to `out`, which is held by reference and must outlive the writer. The caller
  // keeps the JSON well formed: begin and end calls must pair, and in an object each value must
  // follow a key().
  Writer(std::string& out, bool minified) : out_(out), minified_(minified) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }

  // A member name; `name` is written as is, so it must need no escaping.
  void key(std::string_view name) {
    separate();
    out_.push_back('"');
    out_.append(name);
    out_.append(minified_ ? "\":" : "\": ");
    // The comma and line break already stand before the name, so the value that follows must not
    // write them again.
    afterKey_ = true;
  }
  // A string value whose text is already escaped.
  void string(std::string_view escaped) {
    beforeValue();
    out_.push_back('"');
    out_.append(escaped);
    out_.push_back('"');
  }
  // A number, true, false or null.
  void literal(std::string_view text) {
    beforeValue();
    out_.append(text);
  }

 private:
  // A value has one of three places: after a key it needs nothing, in an array it needs the same
  // separator as a member, and at the root, where no container is open, it needs none.
  void beforeValue() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (!first_.empty()) separate();
  }
  void separate() {
    // The flag of the innermost container decides about the comma. For an array of "a" and "b",
    // the first call finds true, writes no comma and clears the flag; the second finds false and
    // writes one.
    if (!first_.empty()) {
      if (!first_.back()) out_.push_back(',');
      first_.back() = false;
    }
    newline();
  }
  void newline() {
    if (minified_ || first_.empty()) return;
    out_.push_back('\n');
    // Two spaces per open container: a member of an object inside the root has two flags on the
    // stack and so starts after four spaces.
    out_.append(2 * first_.size(), ' ');
  }
  void open(char c) {
    // This must come before the push: the separator belongs to the container around the new one,
    // whose flag is still the last.
    beforeValue();
    out_.push_back(c);
    first_.push_back(true);
  }
  void close(char c) {
    // The flag is read before it is popped, and popped before the line break, so that the bracket
    // is indented like the line that opened its container. An empty container stays on one line,
    // as {} or [].
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) newline();
    out_.push_back(c);
  }

  std::string& out_;
  bool minified_;
  bool afterKey_ = false;
  std::vector<bool> first_;  // per open container: no member written yet
};

// Builds one realistic document; definitions refer only to those made before them.
class RealisticMaker {
 public:
  // Both arguments are kept by reference and must outlive the maker. The writer appends to the
  // same string that make() measures, so out_.size() is the document's current length.
  RealisticMaker(const RealisticOptions& options, std::string& out)
      : options_(options), random_(options.Seed), out_(out), w_(out, options.Minified) {}

  // Writes the whole document in one pass. The definitions come before the root's properties
  // because references are drawn from names_, which fills up as the definitions are written.
  void make() {
    w_.beginObject();
    w_.key("$schema");
    w_.string("http://json-schema.org/draft-04/schema#");
    w_.key("id");
    w_.string("https://example.com/schemas/catalog.json");
    w_.key("title");
    w_.string("Catalog of resource definitions");
    w_.key("description");
    description();
    w_.key("type");
    w_.string("object");
    w_.key("definitions");
    w_.beginObject();
    std::size_t material = 0;
    // With a count given, the size plays no part in ending the loop. Otherwise the size is tested
    // only between definitions, so the last one runs past the target rather than being cut off.
    while (options_.Definitions > 0 ? names_.size() < options_.Definitions
                                    : out_.size() < options_.TargetBytes) {
      const std::string name = uniqueName();
      w_.key(name);
      // The chance is drawn only when there is material, so supplying some shifts the random
      // sequence and changes the generated definitions as well.
      if (options_.Material != nullptr && !options_.Material->empty() && random_.chance(10)) {
        // Material is used in turn and starts over at the end: three schemas go in as 0, 1, 2, 0.
        // Each is copied as it stands, keeping its own whitespace even in a minified document.
        w_.literal((*options_.Material)[material++ % options_.Material->size()]);
      } else {
        definition();
      }
      // The name is added only once its body is complete. A definition thus cannot refer to itself
      // or to a later one, and the references made here form no cycle.
      names_.push_back(name);
    }
    w_.endObject();
    w_.key("properties");
    w_.beginObject();
    // At most twelve references. The test against names_.size() also keeps reference() from being
    // called when there are no definitions to choose from.
    for (std::size_t i = 0; i < 12 && i < names_.size(); ++i) {
      w_.key(propertyName());
      reference();
    }
    w_.endObject();
    w_.endObject();
    out_.push_back('\n');
  }

  // Meaningful after make(). Material counts too; the nested "definitions" that hold a chain do
  // not.
  std::size_t definitions() const { return names_.size(); }

 private:
  // Joins a group with two or three nouns. If the name is taken, the number of finished
  // definitions is appended: with 12 of them, a second dev.tools.ci.NodePort becomes
  // dev.tools.ci.NodePort12. Should that be taken as well, the loop draws a new name.
  std::string uniqueName() {
    for (;;) {
      std::string name(random_.pick(kGroups));
      name.push_back('.');
      name.append(random_.pick(kNouns));
      name.append(random_.pick(kNouns));
      if (random_.chance(30)) name.append(random_.pick(kNouns));
      if (used_.insert(name).second) return name;
      name.append(std::to_string(names_.size()));
      if (used_.insert(name).second) return name;
    }
  }

  // camelCase, snake_case or kebab-case, from one to three words.
  std::string propertyName() {
    const std::size_t words = 1 + random_.below(3);
    // Styles 0 to 7 give camelCase, 8 snake_case and 9 kebab-case, so about eight names in ten are
    // camelCase.
    const std::size_t style = random_.below(10);
    std::string name;
    for (std::size_t i = 0; i < words; ++i) {
      std::string_view word = random_.pick(kWords);
      if (i > 0 && style == 8) name.push_back('_');
      if (i > 0 && style == 9) name.push_back('-');
      const std::size_t at = name.size();
      name.append(word);
      // Only a lower-case letter at the start of a later word is raised. The words pod, URL and
      // keys give podURLKeys in camelCase and pod_URL_keys in snake_case.
      if (i > 0 && style < 8 && name[at] >= 'a' && name[at] <= 'z') {
        name[at] = static_cast<char>(name[at] - 'a' + 'A');
      }
    }
    return name;
  }

  // Builds one to three sentences of 6 to 25 words each. The text is kept in escaped form
  // throughout, hence the doubled backslashes in the paragraph break, since Writer::string()
  // escapes nothing.
  void description() {
    std::string text;
    const std::size_t sentences = 1 + random_.below(3);
    for (std::size_t s = 0; s < sentences; ++s) {
      if (s > 0) text.append(random_.chance(20) ? "\\n\\n" : " ");
      const std::size_t words = 6 + random_.below(20);
      for (std::size_t i = 0; i < words; ++i) {
        if (i > 0) text.push_back(' ');
        // About one piece in 25 is an extra instead of a word. An extra at the start of a sentence
        // is left alone, because it may begin with a backslash or a non-ASCII byte.
        if (random_.chance(4)) {
          text.append(random_.pick(kDescriptionExtras));
        } else {
          const std::size_t at = text.size();
          text.append(random_.pick(kWords));
          if (i == 0 && text[at] >= 'a' && text[at] <= 'z') {
            text[at] = static_cast<char>(text[at] - 'a' + 'A');
          }
        }
      }
      text.push_back('.');
    }
    w_.string(text);
  }

  // Needs at least one finished definition: with names_ empty, below(0) would divide by zero.
  // Callers check this first.
  void reference() {
    w_.beginObject();
    w_.key("$ref");
    std::string target = "#/definitions/";
    target.append(names_[random_.below(names_.size())]);
    w_.string(target);
    w_.endObject();
  }

  void enumeration() {
    w_.key("enum");
    w_.beginArray();
    // Two to six values, drawn independently, so a value may occur twice.
    const std::size_t n = 2 + random_.below(5);
    for (std::size_t i = 0; i < n; ++i) w_.string(random_.pick(kNouns));
    w_.endArray();
  }

  // Writes only members, starting with "type"; the caller opens the object before and closes it
  // after. The optional keywords are drawn independently, so one schema may carry several of them
  // or none.
  void scalar(std::string_view type) {
    w_.key("type");
    w_.string(type);
    if (type == "string") {
      if (random_.chance(25)) {
        w_.key("format");
        w_.string(random_.pick(kFormats));
      }
      if (random_.chance(15)) enumeration();
      if (random_.chance(10)) {
        w_.key("pattern");
        // Escaped twice: the four backslashes here are two in the JSON text, which decode to the
        // single one that makes the dot literal in the pattern.
        w_.string("^[a-z0-9]([-a-z0-9]*[a-z0-9])?(\\\\.[a-z0-9]+)*$");
      }
      if (random_.chance(10)) {
        w_.key("maxLength");
        w_.literal("253");
      }
      if (random_.chance(15)) {
        w_.key("default");
        w_.string(random_.pick(kWords));
      }
    } else if (type == "integer" || type == "number") {
      if (random_.chance(40)) {
        w_.key("format");
        w_.string(type == "integer" ? "int32" : "double");
      }
      if (random_.chance(30)) {
        w_.key("minimum");
        w_.literal("0");
        w_.key("maximum");
        // The exponent form makes the document hold numbers that are not plain digits.
        w_.literal(type == "integer" ? "65535" : "1.5e3");
      }
      if (random_.chance(20)) {
        w_.key("default");
        w_.literal(std::to_string(random_.below(1000)));
      }
    } else if (type == "boolean" && random_.chance(30)) {
      w_.key("default");
      w_.literal(random_.chance(50) ? "true" : "false");
    }
  }

  // Adds members that do not shape the type, each group by its own draw. It writes into an object
  // the caller has open.
  void extras() {
    if (random_.chance(5)) {
      w_.key("x-kubernetes-patch-strategy");
      w_.string("merge");
      w_.key("x-kubernetes-patch-merge-key");
      w_.string("name");
    }
    if (random_.chance(4)) {
      w_.key("readOnly");
      w_.literal("true");
    }
    if (random_.chance(3)) {
      w_.key("deprecated");
      w_.literal("true");
    }
    if (random_.chance(3)) {
      w_.key("examples");
      w_.beginArray();
      w_.string(random_.pick(kWords));
      w_.beginObject();
      w_.key("name");
      w_.string(random_.pick(kNouns));
      w_.key("count");
      w_.literal("3");
      w_.endObject();
      w_.endArray();
    }
  }

  // One property schema; `depth` limits the inline objects below it.
  void property(int depth) {
    // Splits a hundred: 14 references, 36 strings, 12 integers, 5 numbers, 8 booleans, 12 arrays,
    // 6 maps and 7 inline objects. While no definition is finished, the share of the references
    // falls to the strings, whose test is only kind < 50.
    const std::size_t kind = random_.below(100);
    if (kind < 14 && !names_.empty()) {
      if (random_.chance(30)) {
        w_.beginObject();
        w_.key("description");
        description();
        w_.key("$ref");
        w_.string("#/definitions/" + names_[random_.below(names_.size())]);
        w_.endObject();
      } else {
        reference();
      }
      // Both forms of reference have written a complete object, so the code below, which opens
      // another and adds extras, must be passed over.
      return;
    }
    w_.beginObject();
    if (random_.chance(70)) {
      w_.key("description");
      description();
    }
    if (kind < 50) {
      scalar("string");
    } else if (kind < 62) {
      scalar("integer");
    } else if (kind < 67) {
      scalar("number");
    } else if (kind < 75) {
      scalar("boolean");
    } else if (kind < 87) {
      w_.key("type");
      w_.string("array");
      w_.key("items");
      // Each nested object gets one level less, which bounds the recursion through property() and
      // properties(). At depth 0 the items are references or strings.
      if (depth > 0 && random_.chance(25)) {
        objectSchema(depth - 1);
      } else if (!names_.empty() && random_.chance(50)) {
        reference();
      } else {
        w_.beginObject();
        scalar("string");
        w_.endObject();
      }
      if (random_.chance(20)) {
        w_.key("minItems");
        w_.literal("1");
      }
      if (random_.chance(10)) {
        w_.key("uniqueItems");
        w_.literal("true");
      }
    } else if (kind < 93 || depth == 0) {
      // A map: no properties of its own, so no struct.
      w_.key("type");
      w_.string("object");
      w_.key("additionalProperties");
      w_.beginObject();
      scalar(random_.chance(80) ? "string" : "integer");
      w_.endObject();
    } else {
      // Reached only with depth above 0, as the branch before also takes these kinds at depth 0.
      // The object for this property is already open, so only its members are written.
      inlineObject(depth - 1);
    }
    extras();
    w_.endObject();
  }

  // `count` is an upper limit: a name drawn twice is skipped before anything is written for it, so
  // that the object has no duplicate members.
  void properties(int depth, std::size_t count) {
    w_.key("properties");
    w_.beginObject();
    std::unordered_set<std::string> seen;
    // Keeps the written names in document order for "required", which the unordered set could not
    // provide.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
      std::string name = propertyName();
      if (!seen.insert(name).second) continue;
      w_.key(name);
      property(depth);
      names.push_back(std::move(name));
    }
    w_.endObject();
    if (!names.empty() && random_.chance(60)) {
      w_.key("required");
      w_.beginArray();
      // Starts at the first name and moves on by one to three. Of five names, steps of 2, 1 and 3
      // list those at 0, 2 and 3.
      for (std::size_t i = 0; i < names.size(); i += 1 + random_.below(3)) w_.string(names[i]);
      w_.endArray();
    }
  }

  // The members of an object schema with properties, inside an open object.
  void inlineObject(int depth) {
    w_.key("type");
    w_.string("object");
    // Two to seven draws of a property; `depth` is passed on unchanged, since the callers have
    // already lowered it.
    properties(depth, 2 + random_.below(6));
    if (random_.chance(30)) {
      w_.key("additionalProperties");
      w_.literal("false");
    }
  }

  // The complete object around inlineObject(), for places such as "items" where none is open yet.
  void objectSchema(int depth) {
    w_.beginObject();
    if (random_.chance(50)) {
      w_.key("description");
      description();
    }
    inlineObject(depth);
    w_.endObject();
  }

  // An object chain `depth` deep through "properties", a few scalars beside each link.
  void chain(int depth) {
    w_.beginObject();
    w_.key("type");
    w_.string("object");
    w_.key("properties");
    w_.beginObject();
    const std::size_t scalars = 1 + random_.below(3);
    for (std::size_t i = 0; i < scalars; ++i) {
      w_.key("field" + std::to_string(i));
      w_.beginObject();
      scalar(i == 0 ? "string" : "integer");
      w_.endObject();
    }
    // The innermost object has only scalars. A chain of depth 3 holds level2, which holds level1,
    // and there it ends: three objects in all.
    if (depth > 1) {
      w_.key("level" + std::to_string(depth - 1));
      chain(depth - 1);
    }
    w_.endObject();
    w_.endObject();
  }

  void definition() {
    w_.beginObject();
    w_.key("description");
    description();
    if (random_.chance(30)) {
      w_.key("title");
      w_.string(random_.pick(kNouns));
    }
    // About one definition in twelve has no properties at all. The early return below leaves out
    // the chain and the extras for these too.
    if (random_.chance(8)) {
      // A definition that is only a reference or an enumeration.
      if (!names_.empty() && random_.chance(50)) {
        w_.key("$ref");
        w_.string("#/definitions/" + names_[random_.below(names_.size())]);
      } else {
        w_.key("type");
        w_.string("string");
        enumeration();
      }
      w_.endObject();
      return;
    }
    w_.key("type");
    w_.string("object");
    // A document of a few kilobytes gets a few small definitions rather than one large one.
    const bool small = options_.TargetBytes < kSmallDocument;
    // Small documents get one or two properties without nested objects; others draw 3 to 24
    // properties and allow one to three levels of inline objects.
    properties(small ? 0 : 1 + static_cast<int>(random_.below(3)),
               small ? 1 + random_.below(2) : 3 + random_.below(22));
    if (random_.chance(40)) {
      w_.key("additionalProperties");
      w_.literal("false");
    }
    // The chain sits under a "definitions" member of this definition, as "Nested", and no
    // generated reference points to it.
    if (options_.ChainDepth > 0) {
      w_.key("definitions");
      w_.beginObject();
      w_.key("Nested");
      chain(options_.ChainDepth);
      w_.endObject();
    }
    extras();
    w_.endObject();
  }

  const RealisticOptions& options_;
  Random random_;
  std::string& out_;
  Writer w_;
  // Finished definitions only, in document order; references pick from here by index.
  std::vector<std::string> names_;
  // Holds a name from the moment it is chosen, before its body is written, while names_ receives
  // it afterwards.
  std::unordered_set<std::string> used_;
};

// Flips letters to upper case at random; the same word comes out in many spellings.
std::string mixCase(std::string_view word, Random& random) {
  // Works on a copy and draws once per lower-case letter; other characters, such as the '$' of
  // "$ref", pass unchanged and use up no draw.
  std::string s(word);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z' && random.chance(50)) c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

std::string makeRealisticDocument(const RealisticOptions& options, std::size_t* definitions) {
  std::string out;
  // The extra 65536 bytes leave room for the last definition, which starts below the target and
  // ends beyond it, so the string seldom has to grow.
  out.reserve(options.TargetBytes + (1 << 16));
  RealisticMaker maker(options, out);
  maker.make();
  if (definitions != nullptr) *definitions = maker.definitions();
  return out;
}

std::string makeNestedArrays(std::size_t depth) {
  std::string out = "{\"$schema\":\"x\",\"a\":";
  // Two appends instead of recursion, so the depth is limited by memory and not by the stack. A
  // depth of 2 gives "a":[[]].
  out.append(depth, '[');
  out.append(depth, ']');
  out.append("}\n");
  return out;
}

std::string makeSiblingProperties(std::size_t count) {
  std::string out = "{\"$schema\":\"x\",\"properties\":{";
  // A later integer property takes 28 bytes plus the digits of its number, so 40 leaves room for
  // twelve digits.
  out.reserve(count * 40);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out.push_back(',');
    out.append("\"field_");
    out.append(std::to_string(i));
    // Every third property is a string: field_0 is one, field_1 and field_2 are integers, field_3
    // is a string again.
    out.append(i % 3 == 0 ? "\":{\"type\":\"string\"}" : "\":{\"type\":\"integer\"}");
  }
  out.append("}}\n");
  return out;
}

std::string makeDeepProperties(std::size_t depth) {
  std::string out = "{\"$schema\":\"x\"";
  // Opens two braces, one for "properties" and one for the schema of "p", and leaves both open.
  // That is why the second loop appends two closing braces per level, and why the reserve adds 2.
  constexpr std::string_view kOpen = ",\"properties\":{\"p\":{\"type\":\"object\"";
  out.reserve(depth * (kOpen.size() + 2) + 64);
  for (std::size_t i = 0; i < depth; ++i) out.append(kOpen);
  // The innermost object gets a real property; this piece closes its own braces and so does not
  // disturb the count.
  out.append(",\"properties\":{\"leaf\":{\"type\":\"string\"}}");
  for (std::size_t i = 0; i < depth; ++i) out.append("}}");
  out.append("}\n");
  return out;
}

std::string makeEscapedString(std::size_t bytes, std::uint64_t seed, bool asKey) {
  // Escapes that decode to quotes, backslashes, control bytes or '/' would make the property
  // name unfit for a Go field, so a key keeps to \u escapes of letters and raw UTF-8.
  constexpr auto kAny = std::to_array<std::string_view>(
      {"\\n", "\\t", "\\\"", "\\\\", "\\/", "\\u00e9", "\\u4e2d", "\\ud83d\\ude00", "\xc3\xa9",
       "\xe4\xb8\xad", "\\b\\f\\r", "\xf0\x9f\x98\x80"});
  constexpr auto kKey =
      std::to_array<std::string_view>({"\\u00e9", "\\u4e2d", "\\ud83d\\ude00", "\xc3\xa9",
                                       "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\\u0041", "\xce\xbb"});
  Random random(seed);
  std::string text;
  text.reserve(bytes + 16);
  // Pieces are appended whole, so no escape or UTF-8 sequence is split. The longest has 12 bytes,
  // hence the text ends at most 11 bytes past the target, within the 16 reserved.
  while (text.size() < bytes) {
    if (random.chance(25)) {
      text.append("word");
    } else {
      text.append(asKey ? random.pick(kKey) : random.pick(kAny));
    }
  }
  std::string out = "{\"$schema\":\"x\",";
  out.reserve(bytes + 128);
  if (asKey) {
    out.append("\"properties\":{\"").append(text).append("\":{\"type\":\"string\"}}}\n");
  } else {
    out.append("\"description\":\"").append(text);
    out.append("\",\"properties\":{\"a\":{\"type\":\"string\"}}}\n");
  }
  return out;
}

std::string makeMixedCaseKeys(std::size_t keys, std::uint64_t seed) {
  Random random(seed);
  std::string out = "{\"$ScHeMa\":\"x\",\"DeFiNiTiOnS\":{";
  out.reserve(keys * 24);
  // Starts at 2 for the two member names of the root. A definition adds 4 and 8 for each of its 4
  // to 11 fields, so the count rises by 36 to 92 between tests and ends somewhat above `keys`.
  std::size_t written = 2;
  for (std::size_t d = 0; written < keys; ++d) {
    if (d > 0) out.push_back(',');
    out.append("\"def").append(std::to_string(d)).append("\":{\"");
    out.append(mixCase("type", random)).append("\":\"object\",\"");
    // The long s (U+017F) folds to s, so this still selects the properties.
    out.append(random.chance(10) ? "PROPERTIE\xc5\xbf" : mixCase("properties", random));
    out.append("\":{");
    written += 2;
    const std::size_t fields = 4 + random.below(8);
    for (std::size_t f = 0; f < fields; ++f) {
      if (f > 0) out.push_back(',');
      // The number keeps the fields of one definition apart even when letter case is ignored.
      out.append("\"").append(mixCase("fieldname", random)).append(std::to_string(f));
      out.append("\":{\"").append(mixCase("type", random)).append("\":\"string\",\"");
      out.append(mixCase("description", random)).append("\":\"text\",\"");
      out.append(mixCase("title", random)).append("\":\"T\",\"");
      // Near misses and unknown keywords, read past.
      out.append(mixCase("typ", random)).append("\":1,\"");
      out.append(mixCase("propertiesx", random)).append("\":{\"a\":1},\"");
      out.append(mixCase("additionalproperties", random)).append("\":false,\"");
      // The Kelvin sign (U+212A), which folds to k, followed by "ey". The literal is split because
      // 'e' is a hex digit and would otherwise be read as part of the \xaa escape.
      out.append(random.chance(20) ? "\xe2\x84\xaa"
                                     "ey"
                                   : mixCase("required", random));
      out.append("\":[\"a\"]}");
      written += 8;
    }
    // Each definition refers to def0, the first one included, so this target exists whenever any
    // definition is written.
    out.append("},\"").append(mixCase("$ref", random)).append("\":\"#/definitions/def0\"}");
    written += 2;
  }
  out.append("}}\n");
  return out;
}

}  // namespace schemastruct::bench

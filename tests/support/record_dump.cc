// The text picture of the records: one line per record in preorder, with its depth.
#include "tests/support/record_dump.h"

#include <vector>

namespace jsonschema {
namespace {

void appendText(std::string& out, std::string_view name, std::string_view text) {
  out.append(" ").append(name).append("=").append(std::to_string(text.size())).append(":");
  out.append(text);
}

struct Pending {
  const Schema* Record;  // null for an entry without a schema
  std::string_view Map;  // "definitions" or "properties"; empty for the root
  std::string_view Key;
  std::size_t Depth;
};

}  // namespace

std::string dumpRecords(const Root& root) {
  std::string out;
  appendText(out, "id", root.ID);
  appendText(out, "schema", root.SchemaType);
  out += '\n';
  std::vector<Pending> pending = {{&root, {}, {}, 0}};
  while (!pending.empty()) {
    const Pending at = pending.back();
    pending.pop_back();
    out.append(std::to_string(at.Depth)).append(" ").append(at.Map);
    appendText(out, "key", at.Key);
    if (at.Record == nullptr) {
      out += " null\n";
      continue;
    }
    appendText(out, "type", at.Record->Type);
    appendText(out, "ref", at.Record->Reference);
    out += '\n';
    // Pushed backwards, so definitions come first, each map in key order.
    for (const auto& [name, map] : {std::pair{"properties", &at.Record->Properties},
                                    std::pair{"definitions", &at.Record->Definitions}}) {
      for (const Entry* entry = map->end(); entry != map->begin();) {
        --entry;
        pending.push_back({entry->Value, name, root.keyOf(*entry), at.Depth + 1});
      }
    }
  }
  return out;
}

}  // namespace jsonschema

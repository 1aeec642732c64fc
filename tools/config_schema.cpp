// config-schema: writes the JSON Schema of the remote configuration (draft 2020-12) from the
// game's own key table, or with --markdown the table of keys docs/operators.md shows. The
// committed docs/remote-config.schema.json is this program's output; a test keeps them equal.
//
//   config-schema > docs/remote-config.schema.json
//   config-schema --markdown
#include <cstring>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "settings/remote_keys.h"

namespace {

using json = nlohmann::ordered_json;
using lumora::RemoteKeyDef;
using lumora::RemoteKind;

// A level index as a member name: decimal digits, no sign, no leading zero.
constexpr const char* kLevelName = "^(0|[1-9][0-9]*)$";

json Table(json member) {
    // With no properties named here, additionalProperties applies the one member schema to every
    // level, while propertyNames checks the level index itself: "0" and "12" pass, "07" and "-1"
    // fail.
    return {{"type", "object"},
            {"propertyNames", {{"pattern", kLevelName}}},
            {"additionalProperties", std::move(member)}};
}

// A table is written as the object itself or as its text; only the object can be checked here
// (lumora-cli --check-config reads the text too).
json TableOrText(json table) {
    return {{"anyOf", json::array({{{"type", "string"}}, std::move(table)})}};
}

// The names set here are the targets of the "#/$defs/..." references in KeySchema, so a rename
// must be made in both places.
json Definitions() {
    json defs = json::object();
    // The time may carry a fraction but needs a digit before the point, and the counts are plain
    // digits: "90.5:10:8" passes, ".5:10:8" and "90:10" fail.
    defs["levelTable"] =
        Table({{"type", "string"},
               {"description", "time:columns:rows, the counts with the empty ring"},
               {"pattern", "^ *[0-9]+(\\.[0-9]*)? *: *[0-9]+ *: *[0-9]+ *$"}});
    defs["cappingTable"] = Table(
        {{"anyOf",
          json::array({{{"type", "integer"}}, {{"type", "string"}, {"pattern", "^-?[0-9]+$"}}})}});
    // Zero and negative numbers are refused; a time given as a string is accepted unread.
    defs["timeTable"] = Table({{"anyOf", json::array({{{"type", "number"}, {"exclusiveMinimum", 0}},
                                                      {{"type", "string"}}})}});
    const json textOrNumber = {{"type", json::array({"string", "number"})}};
    const json address = {{"type", "string"}, {"pattern", "^[hH][tT][tT][pP][sS]?://."}};
    json record = {{"type", "object"},
                   {"required", json::array({"name", "link", "image", "id", "package", "score"})}};
    // full_image and active are not in the required list, so a record may omit them; full_image
    // may also be empty, and active takes a value of any type. The id must be a single path
    // segment: no slash or backslash, and neither "." nor "..".
    record["properties"] = {
        {"name", textOrNumber},
        {"link",
         {{"type", "string"},
          {"pattern", "^([hH][tT][tT][pP][sS]?://.|[mM][aA][rR][kK][eE][tT]:.)"}}},
        {"image", address},
        {"full_image", {{"anyOf", json::array({address, {{"const", ""}}})}}},
        {"id", {{"type", "string"}, {"pattern", "^[^/\\\\]+$"}, {"not", {{"enum", {".", ".."}}}}}},
        {"package", textOrNumber},
        {"score",
         {{"anyOf",
           json::array({{{"type", "integer"}}, {{"type", "string"}, {"pattern", "^-?[0-9]+$"}}})}}},
        {"active", json::object()},
    };
    // The limit counts records, so a list of 33 fails even when each record is valid.
    defs["catalogue"] = {{"type", "array"}, {"maxItems", 32}, {"items", std::move(record)}};
    return defs;
}

json KeySchema(const RemoteKeyDef& row) {
    json s = {{"description", std::string(row.meaning)}};
    // Worked out for every kind, but only the two number cases read it.
    const lumora::RemoteRange range = lumora::RangeOf(row);
    switch (row.kind) {
        case RemoteKind::Int:
            s["type"] = "integer";
            // The bounds are doubles and would be written as 0.0; the casts make them whole
            // numbers in the JSON. Nothing is lost, since RangeOf keeps them within 32 bits and a
            // double holds every such integer exactly.
            s["minimum"] = static_cast<long long>(range.least);
            s["maximum"] = static_cast<long long>(range.most);
            s["default"] = static_cast<long long>(row.number);
            break;
        case RemoteKind::Float:
            s["type"] = "number";
            s["minimum"] = range.least;
            s["maximum"] = range.most;
            s["default"] = row.number;
            break;
        case RemoteKind::Text:
            s["type"] = "string";
            // For an ad unit this is the build's own account setting, so the schema follows the
            // build it is generated from.
            s["default"] = lumora::DefaultText(row);
            break;
        case RemoteKind::LevelTable:
            // update merges anyOf in beside the description, where an assignment would replace it.
            // The default is a text, which the string branch of anyOf admits.
            s.update(TableOrText({{"$ref", "#/$defs/levelTable"}}));
            s["default"] = "";
            break;
        case RemoteKind::CappingTable:
            s.update(TableOrText({{"$ref", "#/$defs/cappingTable"}}));
            s["default"] = "";
            break;
        case RemoteKind::TimeTable:
            s.update(TableOrText({{"$ref", "#/$defs/timeTable"}}));
            s["default"] = "";
            break;
        case RemoteKind::Catalogue:
            s.update(TableOrText({{"$ref", "#/$defs/catalogue"}}));
            s["default"] = "";
            break;
    }
    return s;
}

json Schema() {
    json properties = json::object();
    // ordered_json keeps insertion order, so the properties come out in table order and moving a
    // row changes the generated schema.
    for (const RemoteKeyDef& row : lumora::kRemoteKeys)
        properties[std::string(row.key)] = KeySchema(row);
    // Closing the object with additionalProperties false makes a misspelt key such as "DelayAds"
    // an error instead of letting it pass unnoticed.
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "Lumora remote configuration"},
            {"description",
             "The operator's remote configuration: one JSON object of the keys below. A key left "
             "out, or holding a value of another kind, takes its default."},
            {"type", "object"},
            {"properties", std::move(properties)},
            {"additionalProperties", false},
            {"$defs", Definitions()}};
}

const char* KindName(RemoteKind kind) {
    switch (kind) {
        case RemoteKind::Int:
            return "whole number";
        case RemoteKind::Float:
            return "number";
        case RemoteKind::Text:
            return "text";
        case RemoteKind::LevelTable:
            return "level table: `\"time:columns:rows\"` per level";
        case RemoteKind::CappingTable:
            return "level table: whole number per level";
        case RemoteKind::TimeTable:
            return "level table: seconds per level";
        case RemoteKind::Catalogue:
            return "list of promoted apps";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "";
}

std::string RangeText(const RemoteKeyDef& row) {
    if (row.kind != RemoteKind::Int && row.kind != RemoteKind::Float) return "";
    const lumora::RemoteRange r = lumora::RangeOf(row);
    // dump writes the shortest digits that read back to the same double, such as 0.5, where
    // std::to_string would give 0.500000.
    if (row.kind == RemoteKind::Float) return json(r.least).dump() + " to " + json(r.most).dump();
    // RangeOf has already cut the bounds to the int limits, so a setting with wider bounds meets
    // this test by equality. A range open at one end only is still written out in numbers.
    if (r.least <= std::numeric_limits<int>::min() && r.most >= std::numeric_limits<int>::max())
        return "any (32 bits)";
    return std::to_string(static_cast<long long>(r.least)) + " to " +
           std::to_string(static_cast<long long>(r.most));
}

std::string DefaultCell(const RemoteKeyDef& row) {
    const std::string d = lumora::DefaultText(row);
    if (row.kind == RemoteKind::Int || row.kind == RemoteKind::Float) return d;
    // Appended rather than added up: GCC 12's optimiser warns of a false overlap in
    // "`" + text + "`".
    std::string cell = "`";
    // dump adds the quotes and escapes, so an empty default shows as a pair of quotes instead of a
    // blank code span.
    cell += json(d).dump();
    cell += '`';
    return cell;
}

void Markdown() {
    std::cout << "| Key | Kind | Default | Range | Meaning | Read by |\n"
              << "|---|---|---|---|---|---|\n";
    // Cells are written as they stand, so a meaning or usedBy text must hold no vertical bar or
    // line break, or the row would split.
    for (const RemoteKeyDef& row : lumora::kRemoteKeys)
        std::cout << "| `" << row.key << "` | " << KindName(row.kind) << " | " << DefaultCell(row)
                  << " | " << RangeText(row) << " | " << row.meaning << " | " << row.usedBy
                  << " |\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--markdown") == 0) {
        Markdown();
        return 0;
    }
    if (argc != 1) {
        // Usage goes to the error stream with exit code 2, which keeps it out of a schema file
        // that standard output is redirected to.
        std::cerr << "usage: config-schema [--markdown]\n";
        return 2;
    }
    // The indent and the final newline are part of the committed file's text, so changing either
    // means generating it again.
    std::cout << Schema().dump(2) << "\n";
    return 0;
}

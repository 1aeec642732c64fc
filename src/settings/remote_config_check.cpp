/*
 * Checks a set of remote configuration values and returns, as a list of problems, what is wrong
 * with each and often what the game will use instead. CheckRemoteText parses a document and passes
 * its values to CheckRemoteValues, which runs a Checker over them one by one. The Checker finds
 * the key's row in the remote key table and picks the check by the row's kind: a range for
 * numbers, a member-by-member walk for tables, a callback for the catalogue. Checks add to one
 * shared list and carry on, so one run reports many problems. Nothing here changes the
 * configuration.
 */
#include "settings/remote_config_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "board/level_table.h"
#include "board/pair_distribution.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "settings/remote_keys.h"

namespace lumora {
namespace {

using engine::Str;
using json = nlohmann::ordered_json;

// A value as an operator wrote it: a text in quotes, a number or a flag as it stands.
std::string Shown(const platform::RemoteValue& v) {
    // The kinds are tried in turn, and the last line dereferences AsFloat without a test, so a
    // value that is not a text, an integer or a flag has to be a float. The replace handler
    // matters because dump() throws on invalid UTF-8 by default; here a broken byte sequence is
    // shown as a replacement character.
    if (const auto s = v.AsString())
        return json(*s).dump(-1, ' ', false, json::error_handler_t::replace);
    if (const auto i = v.AsInt()) return std::to_string(*i);
    if (const auto b = v.AsBool()) return *b ? "true" : "false";
    return json(*v.AsFloat()).dump();
}

std::string Quoted(std::string_view text) {
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Whole numbers in full ("2147483647", not "2.14748e+09").
std::string Number(double v) {
    // The 1e15 limit keeps the cast within long long. Infinity fails it and NaN fails the
    // equality, so both go to Str, as fractions do.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return Str(v);
}

// Holds references to the facts and values, so both must outlive it. The whole value set is kept,
// not just the value being checked, because a level's check also depends on other keys.
struct Checker {
    const ConfigCheckFacts& facts;
    const platform::RemoteValues& values;
    ConfigProblems out;

    void Add(std::string_view key, std::string member, std::string message) {
        out.push_back({std::string(key), std::move(member), std::move(message)});
    }

    // Returns a pointer into the caller's values, or nullptr when the key was not sent.
    const platform::RemoteValue* Value(std::string_view key) const {
        for (const auto& [k, v] : values)
            if (k == key) return &v;
        return nullptr;
    }
    // An integer key as the game applies it: the value when it is a whole number, else the
    // default.
    int IntOf(RemoteKey id) const {
        const RemoteKeyDef& row = RemoteKeyRow(id);
        const platform::RemoteValue* v = Value(row.key);
        const std::optional<std::int64_t> i = v != nullptr ? v->AsInt() : std::nullopt;
        // The value is compared as 64 bits before it is narrowed: 2147483648 would not survive the
        // cast, so it reads as the row's default.
        if (i && *i >= std::numeric_limits<int>::min() && *i <= std::numeric_limits<int>::max())
            return static_cast<int>(*i);
        return static_cast<int>(row.number);
    }

    void Number(const RemoteKeyDef& row, const platform::RemoteValue& v) {
        const bool whole = row.kind == RemoteKind::Int;
        // An Int row takes its number from AsInt alone, so a value AsInt rejects is reported as
        // the wrong type rather than rounded.
        const std::optional<double> n =
            whole ? (v.AsInt() ? std::optional<double>(static_cast<double>(*v.AsInt()))
                               : std::nullopt)
                  : v.AsFloat();
        if (!n) {
            Add(row.key, "",
                Str("expected ", whole ? "a whole number" : "a number", ", got ", Shown(v),
                    "; the game uses ", DefaultText(row)));
            return;
        }
        const RemoteRange range = RangeOf(row);
        if (*n >= range.least && *n <= range.most) return;
        // A value outside the range is clamped, but a whole number that does not even fit 32 bits
        // falls back to the default. With a range of 0 to 9999, 20000 is reported as used as 9999,
        // while 3000000000 is reported as used as the row's default.
        const bool fits32 = !whole || (*n >= std::numeric_limits<int>::min() &&
                                       *n <= std::numeric_limits<int>::max());
        const double used = fits32 ? std::clamp(*n, range.least, range.most) : row.number;
        // The lumora:: qualifier is required: inside Checker a plain Number finds the two-argument
        // member function, not the formatter.
        Add(row.key, "",
            Str(Shown(v), " is outside ", lumora::Number(range.least), " to ",
                lumora::Number(range.most), "; the game uses ", lumora::Number(used)));
    }

    // The text of a table or catalogue key, or nothing (with the problem) when the value is
    // not a text, which the game then reads as the empty default.
    std::optional<std::string> TextOf(const RemoteKeyDef& row, const platform::RemoteValue& v,
                                      std::string_view expected) {
        if (const auto s = v.AsString()) return s;
        Add(row.key, "", Str("expected ", expected, ", got ", Shown(v), "; the game uses \"\""));
        return std::nullopt;
    }

    // The document of a table text, or nothing with the problem told.
    std::optional<json> Parse(const RemoteKeyDef& row, const std::string& text,
                              std::string_view consequence) {
        // Text that fails the nesting check never reaches the parser. It becomes the same
        // discarded value that a syntax error gives with exceptions off, so one test below covers
        // both.
        const json doc = platform::JsonNestsWithin(text)
                             ? json::parse(text, nullptr, /*allow_exceptions=*/false)
                             : json(json::value_t::discarded);
        if (doc.is_discarded()) {
            Add(row.key, "", Str("not JSON; ", consequence));
            return std::nullopt;
        }
        return doc;
    }

    // Walks a level table's members: each name must be a level index; `member` checks the
    // value's text as the game reads it.
    template <class CheckMember>
    void Table(const RemoteKeyDef& row, const platform::RemoteValue& v, CheckMember&& member) {
        const std::optional<std::string> text = TextOf(row, v, "a JSON object or its text");
        // An empty text is the key's default, so it passes without a problem.
        if (!text || text->empty()) return;
        const std::optional<json> doc = Parse(row, *text, "the table is not rebuilt");
        if (!doc) return;
        if (!doc->is_object()) {
            Add(row.key, "", "not a JSON object; the table is not rebuilt");
            return;
        }
        // ordered_json keeps members in the order they were written, so the problems come out in
        // the document's order.
        for (const auto& [name, value] : doc->items()) {
            const std::optional<int> level = engine::ParseInt<int>(name);
            if (!level || *level < 0)
                Add(row.key, name,
                    "not a level number (0 is the first level); the game reads it as 1");
            // A bad name does not stop the value from being checked, so one member can give two
            // problems. Texts are passed without their quotes and other values as their JSON form,
            // so 3 and "3" are checked alike.
            member(name, value.is_string() ? value.template get<std::string>() : value.dump());
        }
    }

    void LevelMember(const std::string& name, const std::string& text) {
        const std::string_view key = RemoteKeyRow(RemoteKey::LevelConfig).key;
        const std::optional<LevelDims> dims = ParseLevelDims(text);
        if (!dims) {
            Add(key, name,
                Str(Quoted(text),
                    " is not \"time:columns:rows\"; the level uses the built-in size"));
            return;
        }
        // Time and size are judged separately, so a level with both wrong gets both messages. The
        // later checks need a buildable board and are skipped when either fails.
        bool usable = true;
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // times.
        if (!(dims->MaxTime > 0)) {
            Add(key, name,
                Str("time ", lumora::Number(dims->MaxTime),
                    " is not positive; the level uses the built-in size"));
            usable = false;
        }
        // The time is replaced by 1 so that DimsUsable judges the size alone; a bad time has
        // already been reported above.
        const LevelDims sized{1, dims->NumColl, dims->NumRow};
        if (!DimsUsable(sized)) {
            Add(key, name,
                Str("a board of ", dims->NumRow, " rows and ", dims->NumColl,
                    " columns cannot be built (at least 3 x 3, ring included, and at most 4096 "
                    "cells); the level uses the built-in size"));
            usable = false;
        }
        if (!usable) return;
        // The outer ring takes one cell on each side, hence the minus 2. A board of 9 rows and 7
        // columns has 7 x 5 = 35 inner cells, which is odd, so it is reported. This is a notice
        // only, and the fill check still runs.
        const long long inner = static_cast<long long>(dims->NumRow - 2) * (dims->NumColl - 2);
        if (inner % 2 != 0)
            Add(key, name,
                Str(dims->NumRow, " rows x ", dims->NumColl, " columns hold ", inner,
                    " inner tiles, an odd count; one cell stays empty"));
        const int fakeGame = IntOf(RemoteKey::FakeGame);
        // The fill depends on how many pictures the active art set has, and FakeGame and FixBug
        // come from the same values. Changing either of them can therefore change the problems
        // reported for an untouched level table.
        const int art = fakeGame == 1 ? facts.lumoraArt : facts.monsterArt;
        // Without a positive picture count there is nothing to test the fill against, so that
        // check is left out.
        if (art <= 0) return;
        const std::string fill =
            FillProblem(dims->NumRow, dims->NumColl, art, IntOf(RemoteKey::FixBug));
        if (!fill.empty()) Add(key, name, fill);
    }

    void Check(const std::string& key, const platform::RemoteValue& v) {
        const RemoteKeyDef* row = FindRemoteKey(key);
        if (row == nullptr) {
            // An unknown key has no kind to check against, so its value is not looked at; only a
            // likely spelling is offered.
            const std::string near = NearestRemoteKey(key);
            Add(key, "", near.empty() ? "unknown key" : "unknown key; did you mean " + near + "?");
            return;
        }
        switch (row->kind) {
            case RemoteKind::Int:
            case RemoteKind::Float:
                Number(*row, v);
                return;
            case RemoteKind::Text:
                if (!v.AsString())
                    Add(row->key, "",
                        Str("expected a text, got ", Shown(v), "; the game uses ",
                            Quoted(DefaultText(*row))));
                return;
            case RemoteKind::LevelTable:
                Table(*row, v, [&](const std::string& name, const std::string& text) {
                    LevelMember(name, text);
                });
                return;
            case RemoteKind::CappingTable:
                Table(*row, v, [&](const std::string& name, const std::string& text) {
                    if (!engine::ParseInt<int>(text))
                        Add(row->key, name,
                            Str(Quoted(text), " is not a whole number; the level requires 3"));
                });
                return;
            case RemoteKind::TimeTable:
                Table(*row, v, [&](const std::string& name, const std::string& text) {
                    const std::optional<float> t = engine::ParseFloat(text);
                    if (!t)
                        Add(row->key, name,
                            Str(Quoted(text), " is not a number; the game reads -1"));
                    else if (!(*t > 0))
                        Add(row->key, name, Str("time ", lumora::Number(*t), " is not positive"));
                });
                return;
            case RemoteKind::Catalogue: {
                const std::optional<std::string> text = TextOf(*row, v, "a JSON array or its text");
                // The catalogue's content is judged by the caller's callback, which receives the
                // problem list itself to add to. When no callback is set, only the value's type is
                // checked.
                if (text && !text->empty() && facts.catalogue) facts.catalogue(*text, out);
                return;
            }
        }
    }
};

// Edit distance between two texts, letters compared without case.
std::size_t Distance(std::string_view a, std::string_view b) {
    // Keeps a single row of the edit distance table. Before each pass row[j] is the distance from
    // the letters of a handled so far to the first j letters of b; at the start that is j
    // insertions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous pass's value one column to the left, which row[j - 1] has already
        // overwritten. For "ab" against "b" the row goes from 0,1 to 1,1 to 2,1, giving a distance
        // of 1.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The casts are needed because tolower is undefined for negative char values, which
            // bytes above 127 can be.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            const std::size_t next =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string ConfigProblem::Line() const {
    return member.empty() ? Str(key, ": ", message) : Str(key, "[", member, "]: ", message);
}

std::string NearestRemoteKey(const std::string& key) {
    // A third of the key's letters may be wrong, at most three: "NumberSerch" is NumberSearch,
    // "Delay" is nothing.
    const std::size_t allowed = std::min<std::size_t>(3, std::max<std::size_t>(1, key.size() / 3));
    std::string best;
    // Starting one above the limit makes the limit itself acceptable: a five-letter key allows 1,
    // so the search starts at 2 and a distance of 1 wins. The strict comparison below keeps the
    // earlier table row on a tie, and an empty result means nothing was close enough.
    std::size_t bestDistance = allowed + 1;
    for (const RemoteKeyDef& row : kRemoteKeys) {
        const std::size_t d = Distance(key, row.key);
        if (d < bestDistance) {
            bestDistance = d;
            best = row.key;
        }
    }
    return best;
}

ConfigProblems CheckRemoteValues(const platform::RemoteValues& values,
                                 const ConfigCheckFacts& facts) {
    // The checker gets the full set before the loop starts, so looking up another key does not
    // depend on the order of the values.
    Checker checker{facts, values, {}};
    for (const auto& [key, value] : values) checker.Check(key, value);
    // The explicit move is needed because out is a member of a local object, which a return
    // statement would otherwise copy.
    return std::move(checker.out);
}

ConfigProblems CheckRemoteText(const std::string& name, const std::string& text,
                               const ConfigCheckFacts& facts) {
    std::string error;
    const std::optional<platform::RemoteValues> values = platform::ParseRemoteDocument(text, error);
    // A document that cannot be parsed gives exactly one problem, filed under the document's name
    // in place of a key.
    if (!values) return {{name, "", error + "; the game keeps the configuration it had"}};
    return CheckRemoteValues(*values, facts);
}

}  // namespace lumora

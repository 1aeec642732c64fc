/*
 * Runs whole catalogue texts through CheckCatalogue and compares the complete list of printed
 * problem lines, so an extra, missing or reordered line fails as surely as a wrong word.
 */
#include "promotion/catalogue_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora {
namespace {

// The arguments are spliced in without escaping, so they must already be valid inside a JSON
// string. "full_image" is left out, which is no problem.
std::string Record(const std::string& id, const std::string& link, const std::string& image) {
    return R"({"name":"A","link":")" + link + R"(","image":")" + image + R"(","id":")" + id +
           R"(","package":"p","score":1})";
}

std::vector<std::string> Lines(const std::string& text) {
    ConfigProblems problems;
    CheckCatalogue(text, problems);
    std::vector<std::string> lines;
    for (const ConfigProblem& p : problems) lines.push_back(p.Line());
    return lines;
}

TEST(CatalogueText, ProblemsNameTheRecordAndWhatTheGameDoesWithIt) {
    const std::string good = Record("a", "https://x/a", "https://x/a.png");
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // The bad-score text ends with a copy of its first record, and its second record has the bare
    // link "l", yet one line is expected: an unreadable record ends the walk before either is
    // looked at. The ".." record is readable, so it collects three lines, in the order id, link,
    // image.
    const Case cases[] = {
        {"[" + good + "," + Record("b", "market://details?id=b", "http://x/b.png") + "]", {}},
        {"{}", {"AppPromotion: not a JSON array; no app is shown"}},
        {"[", {"AppPromotion: not JSON; no app is shown"}},
        {"[" + good +
             R"(,{"name":"B","link":"l","image":"i","id":"b","package":"p","score":"x"},)" + good +
             "]",
         {R"(AppPromotion[1]: "score" is not a whole number: x; this record and those after it are left out)"}},
        {"[" + good + ",7]",
         {"AppPromotion[1]: not an object; this record and those after it are left out"}},
        {"[" + Record("..", "javascript:void", "ftp://x/a.png") + "]",
         {R"(AppPromotion[0]: the id ".." is not a file name; its pictures are not cached)",
          R"(AppPromotion[0]: the link "javascript:void" is not an http, https or market address; a tap opens nothing)",
          R"(AppPromotion[0]: the image "ftp://x/a.png" is not an http or https address; it is never downloaded)"}},
        {"[" + good + "," + Record("b", "https://x/b", "https://x/b.png") + "," + good + "]",
         {R"(AppPromotion[2]: the id "a" is an earlier record's; this record is left out)"}}
        // namespace
        ,
    };  // namespace lumora
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Lines(c.text), c.lines);
    }
}

TEST(CatalogueText, RecordsBeyondTheLimitAreNamedOnce) {
    std::string text = "[";
    // The ids a0 to a39 all differ, so no repeat adds a line; a32 is the first record past the
    // limit.
    for (int i = 0; i < 40; ++i)
        text += (i ? "," : "") + Record("a" + std::to_string(i), "https://x/a", "https://x/a.png");
    text += "]";
    EXPECT_EQ(Lines(text),
              std::vector<std::string>{"AppPromotion[32]: only the first 32 records are "
                                       "read; this one and those after it are left out"});
}

}  // namespace
}  // namespace lumora

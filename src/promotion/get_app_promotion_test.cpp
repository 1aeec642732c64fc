/*
 * Feeds catalogue texts to GetAppPromotion on a test rig and checks what comes out: the listed
 * apps, the icon requests, the cache files and the log. The list is complete when a conversion
 * returns, but icons are fetched by routines, so tests that look at downloads or files run frames
 * first. Installed apps and served pictures must be set up before the conversion that uses them.
 * The last test leaves the catalogue aside and exercises the cache's file writing directly.
 */
#include "promotion/get_app_promotion.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "promotion/promotion_cache.h"
#include "promotion/promotion_test_support.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

using promotion_test::Bytes;
using promotion_test::FilesUnder;
using promotion_test::Png;
using promotion_test::ReadAll;
using promotion_test::ReadBytes;
using promotion_test::Rig;

// A catalogue record; `extra` is spliced in as more members.
std::string Record(const std::string& id, const std::string& score = "1",
                   const std::string& extra = "") {
    // `score` goes in without quotes, so a caller can pass a number or a quoted text. `extra`
    // comes last, and a key repeated there replaces the earlier value when the library parses the
    // object; that is how tests spoil a single member.
    return R"({"name":"App )" + id + R"(","link":"https://store.example/)" + id +
           R"(","image":"http://img.example/)" + id + R"(.png","id":")" + id +
           R"(","package":"pkg.)" + id + R"(","score":)" + score + extra + "}";
}

// Ids in list order, so a comparison checks the order as well as the content.
std::vector<std::string> Ids(const std::vector<AppPromotionData>& list) {
    std::vector<std::string> ids;
    for (const AppPromotionData& r : list) ids.push_back(r.id);
    return ids;
}

class GetAppPromotionTest : public ::testing::Test {
  protected:
    GetAppPromotion& Catalogue() { return GetAppPromotion::Instance(rig.e); }
    void Convert(const std::string& text) {
        // The list is rebuilt during this call; the frames after it let the icon routines run
        // through their waits for the download and the picture check.
        Catalogue().ConvertDataToAppData(text);
        rig.Frames(2);
    }
    // Each test gets its own rig, and with it its own engine and its own catalogue instance.
    Rig rig;
};

TEST_F(GetAppPromotionTest, BuildsTheCatalogueAndFetchesIconsUntilARecordCannotBeRead) {
    struct Case {
        const char* what;
        std::string text;
        std::set<std::string> installed;
        std::vector<std::string> listed;
        std::vector<std::string> fetched;  // ids whose icons are asked for
    };
    // Forty records against a limit of 32: m0 to m31 are expected in both the list and the
    // requests, m32 to m39 in neither.
    std::string many = "[";
    std::vector<std::string> first32;
    for (int i = 0; i < 40; ++i) {
        many += (i ? "," : "") + Record("m" + std::to_string(i));
        if (i < 32) first32.push_back("m" + std::to_string(i));
    }
    many += "]";
    // Wherever a bad element stands between good ones, the good one after it is expected to be
    // absent too, which tells stopping from skipping. In the "neither text nor a number" case the
    // second "name" overrides the first with true. The text without its closing bracket parses to
    // a discarded value, which is not an array.
    const std::vector<Case> cases = {
        {"an installed app is left out, its icon still fetched",
         "[" + Record("a") + "," + Record("b") + "," + Record("c") + "]",
         {"pkg.b"},
         {"a", "c"},
         {"a", "b", "c"}},
        {"an element that is not an object ends it",
         "[" + Record("a") + ",5," + Record("b") + "]",
         {},
         {"a"},
         {"a"}},
        {"a missing required key ends it",
         "[" + Record("a") + R"(,{"name":"x","image":"i","id":"x","package":"p","score":1},)" +
             Record("b") + "]",
         {},
         {"a"},
         {"a"}},
        {"a score that is not a whole number ends it",
         "[" + Record("a") + "," + Record("b", "2.5") + "," + Record("c") + "]",
         {},
         {"a"},
         {"a"}},
        {"a score text that is not a number ends it",
         "[" + Record("a") + "," + Record("b", R"("lots")") + "]",
         {},
         {"a"},
         {"a"}},
        {"a value that is neither text nor a number ends it",
         "[" + Record("a") + "," + Record("b", "1", R"(,"name":true)") + "]",
         {},
         {"a"},
         {"a"}},
        {"the first element bad: nothing", "[null," + Record("a") + "]", {}, {}, {}},
        {"a text that is not an array: nothing", Record("a"), {}, {}, {}},
        {"a text that is not JSON: nothing", "[" + Record("a"), {}, {}, {}},
        {"at most 32 records are read", many, {}, first32, first32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig per case keeps installed apps and recorded requests from leaking into the next
        // one.
        Rig fresh;
        // Set before the conversion, because each package is looked up while the list is being
        // built.
        for (const std::string& pkg : c.installed) fresh.p.installedApps->SetInstalled(pkg, true);
        GetAppPromotion& catalogue = GetAppPromotion::Instance(fresh.e);
        catalogue.ConvertDataToAppData(c.text);
        fresh.Frames(2);
        EXPECT_EQ(Ids(catalogue.listAppData), c.listed);
        std::vector<std::string> expected;
        // Nothing is served for these addresses: the case is about which icons are asked for, not
        // what arrives.
        for (const std::string& id : c.fetched)
            expected.push_back("http://img.example/" + id + ".png");
        // Compares the whole request list, so a repeated, extra or out-of-order download fails
        // too.
        EXPECT_EQ(fresh.p.downloads->Requests(), expected);
    }
}

TEST_F(GetAppPromotionTest, ReadsEveryValueInItsTextForm) {
    // "active" is false in one record and a text in the other. A boolean has no text form, but the
    // reader looks up only the keys it knows, so this one cannot end the rebuild.
    Convert(R"([{"name":"Tile Quest","link":"https://s/1","image":"http://i/1","id":17,
                 "package":"pkg.one","score":3,"active":false},
                {"name":"Two","link":"https://s/2","image":"http://i/2","full_image":"http://f/2",
                 "id":"two","package":"pkg.two","score":"3","active":"yes"}])");
    const auto& list = Catalogue().listAppData;
    ASSERT_EQ(list.size(), 2u);
    // The numeric id 17 comes out as the text "17", and the absent "full_image" as an empty text.
    EXPECT_EQ(list[0],
              AppPromotionData("17", "Tile Quest", "pkg.one", "http://i/1", "", "https://s/1", 3));
    EXPECT_EQ(list[1].fullImage, "http://f/2");
    // A score given as a number or as a text of the same digits weighs the same.
    EXPECT_EQ(list[0].score, list[1].score);
}

TEST_F(GetAppPromotionTest, AnEmptyTextKeepsTheCatalogueAndANewTextRebuildsItFromScratch) {
    Convert("[" + Record("a") + "," + Record("b") + "]");
    std::swap(Catalogue().listAppData[0], Catalogue().listAppData[1]);  // as a rotation would
    // An empty text returns before the list is cleared, so even the swapped order must survive.
    Convert("");
    EXPECT_EQ(Ids(Catalogue().listAppData), (std::vector<std::string>{"b", "a"}));
    // A text with content clears the list first: a and b are not doubled, and the order is the
    // text's again, not the swapped one.
    Convert("[" + Record("a") + "," + Record("b") + "," + Record("c") + "]");
    EXPECT_EQ(Ids(Catalogue().listAppData), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(GetAppPromotionTest, TheStoredCopyRebuildsTheCatalogue) {
    DataManager::SetAppPromotionData("[" + Record("a") + "]");
    // No frames are run: the list must be ready as soon as the call returns.
    Catalogue().GetAppDataFromCache();
    EXPECT_EQ(Ids(Catalogue().listAppData), std::vector<std::string>{"a"});
}

// The catalogue is rebuilt at every start and fetch: the log says how many apps it holds, never
// the whole text.
TEST_F(GetAppPromotionTest, RebuildingTheCatalogueLogsItsSizeNotItsText) {
    const std::string text = "[" + Record("a") + "," + Record("b") + "]";
    engine::Log::Clear();
    // This entry point takes parsed records, and neither logs the summary line nor prunes the
    // cache.
    Catalogue().GetAppData(nlohmann::ordered_json::parse(text));
    EXPECT_EQ(Ids(Catalogue().listAppData), (std::vector<std::string>{"a", "b"}));
    // Every record's link contains this host, so finding it in the log would mean that record text
    // had been written there.
    EXPECT_FALSE(engine::Log::Contains("store.example"));

    // With one of the two apps installed, the two counts in the summary differ, so swapping them
    // would be noticed.
    rig.p.installedApps->SetInstalled("pkg.b", true);
    Convert(text);
    EXPECT_EQ(Ids(Catalogue().listAppData), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(engine::Log::Contains("store.example"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info,
                                      "Promotion catalogue: 2 apps, 1 of them not installed"));
}

TEST_F(GetAppPromotionTest, TheInstalledCheckIsLogged) {
    // Cleared so that the line found below must come from these two calls.
    engine::Log::Clear();
    rig.p.installedApps->SetInstalled("pkg.a", true);
    EXPECT_TRUE(Catalogue().IsAppInstalled("pkg.a"));
    EXPECT_FALSE(Catalogue().IsAppInstalled("pkg.b"));
    EXPECT_TRUE(engine::Log::Contains(" ********LaunchOtherApp "));
}

TEST_F(GetAppPromotionTest, AnIconIsCachedByteForByteOnlyWhenItIsAPicture) {
    const std::vector<std::uint8_t> icon = Png(64, 64, "icon-a");
    // Four outcomes in one catalogue: a is a good picture, b arrives but is no picture, c is a
    // picture of a refused size, and d never arrives. One icon's failure must not stop the others.
    rig.p.downloads->Serve("http://img.example/a.png", icon);
    rig.p.downloads->Serve("http://img.example/b.png", Bytes("<html>not a picture</html>"));
    rig.p.downloads->Serve("http://img.example/c.png", Png(4096, 16));  // beyond the side cap
    rig.p.downloads->Fail("http://img.example/d.png", "timed out");
    engine::Log::Clear();
    Convert("[" + Record("a") + "," + Record("b") + "," + Record("c") + "," + Record("d") + "]");
    EXPECT_EQ(ReadBytes(rig.IconPath("a")), icon);
    // The full listing also shows that no temporary file was left behind.
    EXPECT_EQ(FilesUnder(rig.data), std::vector<std::string>{"Apps/a.png"});
    EXPECT_TRUE(engine::Log::Contains("Download done: a"));
    // This line is logged after the picture check, so b's bytes arriving is not enough to produce
    // it.
    EXPECT_FALSE(engine::Log::Contains("Download done: b"));
    // A download that fails says why.
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning,
                                      "the icon of d could not be fetched: timed out"));
}

TEST_F(GetAppPromotionTest, ASecondRecordWithAnEarlierIdIsLeftOut) {
    rig.p.downloads->Serve("http://img.example/first.png", Png(8, 8, "first"));
    rig.p.downloads->Serve("http://img.example/second.png", Png(8, 8, "second"));
    rig.p.downloads->Serve("http://img.example/third.png", Png(8, 8, "third"));
    // The first two records share an id but differ in name, package and image, so the result shows
    // which of them was kept.
    Convert(
        R"([{"name":"A","link":"https://s","image":"http://img.example/first.png","id":"same","package":"p1","score":1},
                {"name":"B","link":"https://s","image":"http://img.example/second.png","id":"same","package":"p2","score":1},
                {"name":"C","link":"https://s","image":"http://img.example/third.png","id":"other","package":"p3","score":1}])");
    ASSERT_EQ(Catalogue().listAppData.size(), 2u);
    EXPECT_EQ(Catalogue().listAppData[0].name, "A");
    // C is still read: a repeated id skips one record, whereas an unreadable one would end the
    // list.
    EXPECT_EQ(Catalogue().listAppData[1].name, "C");
    EXPECT_EQ(ReadBytes(rig.IconPath("same")), Png(8, 8, "first"));
    // The second picture is never requested, so it cannot overwrite the first one's cache file.
    EXPECT_EQ(
        rig.p.downloads->Requests(),
        (std::vector<std::string>{"http://img.example/first.png", "http://img.example/third.png"}));
}

TEST_F(GetAppPromotionTest, AnIdThatIsNotAPlainFileNameNeverBecomesAPath) {
    const std::vector<std::string> refused = {"",
                                              ".",
                                              "..",
                                              "../../escape",
                                              "a/b",
                                              "/etc/passwd",
                                              "a\\\\b",
                                              "..\\\\up",
                                              "nul\\u0000byte",
                                              "new\\nline"};
    for (const std::string& id : refused) {
        SCOPED_TRACE(id);
        Rig fresh;
        const std::string text =
            R"([{"name":"N","link":"https://s","image":"http://img.example/x.png","id":")" + id +
            R"(","package":"p","score":1}])";
        // The picture is a good one, so only the id can be the reason why nothing is cached.
        fresh.p.downloads->Serve("http://img.example/x.png", Png(8, 8));
        GetAppPromotion& catalogue = GetAppPromotion::Instance(fresh.e);
        catalogue.ConvertDataToAppData(text);
        fresh.Frames(2);
        // Still listed (the views then always fetch its pictures), but nothing is fetched to
        // cache and nothing is written anywhere under the folder that holds the data folder.
        EXPECT_EQ(catalogue.listAppData.size(), 1u);
        // The routine works out the cache path before it starts a download, and ends when there is
        // none.
        EXPECT_TRUE(fresh.p.downloads->Requests().empty());
        EXPECT_EQ(FilesUnder(fresh.root.Path()), std::vector<std::string>{});
    }
    // The accepted side of the rule: dots, spaces and digits are fine within a name, and "..a"
    // passes although ".." alone does not.
    for (const char* id : {"com.game.one", "a-b_c", "..a", "id with spaces", "17"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(promotion::IsCacheableId(id));
    }
}

TEST_F(GetAppPromotionTest, ANewCatalogueRemovesThePicturesOfAppsItNoLongerNames) {
    // Both apps start with a file in the icon folder and one in the full picture folder, since
    // pruning has to cover both.
    for (const char* id : {"a", "b"}) {
        ASSERT_TRUE(promotion::CachePath(rig.data, promotion::kIconFolder, id));
        std::string error;
        ASSERT_TRUE(promotion::WriteFileWhole(rig.IconPath(id), Png(8, 8), error)) << error;
        ASSERT_TRUE(promotion::WriteFileWhole(rig.PicturePath(id), Png(8, 8), error)) << error;
    }
    // Drops a, keeps b and adds c. Pruning goes by the ids that were read, so both of a's files go
    // and both of b's stay; no picture is served for c, so it gains no file.
    Convert("[" + Record("b") + "," + Record("c") + "]");
    EXPECT_EQ(FilesUnder(rig.data),
              (std::vector<std::string>{"Apps/b.png", "AppsPromotion/b.png"}));
}

TEST_F(GetAppPromotionTest, NoCatalogueTextCrashesTheGame) {
    // Used below both unclosed and closed, so deep nesting is tried as broken and as well-formed
    // JSON.
    const std::string deep(200000, '[');
    // The twenty-digit score is beyond 64 bits, so the library holds it as a floating-point
    // number. The byte pairs are not valid UTF-8, once outside a string and once inside one. The
    // last record spells its id with JSON escapes, including a surrogate pair.
    const std::vector<std::string> texts = {"[",
                                            "]",
                                            "null",
                                            "true",
                                            "0",
                                            "\"[]\"",
                                            "{}",
                                            "[]",
                                            "[[]]",
                                            "[{}]",
                                            "[1,2,3]",
                                            deep,
                                            deep + std::string(200000, ']'),
                                            "[" + Record("a", "99999999999999999999") + "]",
                                            "[" + Record("a", "-5") + "]",
                                            "[" + Record("a", "1e9") + "]",
                                            "[" + Record("a", "1", R"(,"id":{"x":1})") + "]",
                                            "[" + Record("a", "1", R"(,"image":"")") + "]",
                                            std::string("[\xff\xfe]"),
                                            std::string("[\"\xc3\x28\"]"),
                                            "[" + Record("\\u00e9\\ud83d\\ude00") + "]"};
    // One catalogue takes all the texts in turn, so each conversion also starts from whatever the
    // one before it left.
    for (const std::string& text : texts) {
        // Cut short because two of the texts run to hundreds of thousands of characters.
        SCOPED_TRACE(text.substr(0, 60));
        Catalogue().ConvertDataToAppData(text);
        rig.Frames(2);
        for (const AppPromotionData& r : Catalogue().listAppData) EXPECT_FALSE(r.id.empty());
    }
}

TEST(PromotionCache, AWriteReplacesTheFileWholeOrLeavesItAsItWas) {
    promotion_test::TempDir dir;
    const std::string path = dir.Path() + "/Apps/a.png";
    std::string error;
    ASSERT_TRUE(promotion::WriteFileWhole(path, Bytes("old picture"), error)) << error;
    // The second content is shorter on purpose: writing over the old bytes in place would leave
    // "new picture" instead of "new".
    ASSERT_TRUE(promotion::WriteFileWhole(path, Bytes("new"), error)) << error;
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(FilesUnder(dir.Path()), std::vector<std::string>{"Apps/a.png"});

    // The temporary file cannot be made: the earlier picture stays whole.
    std::filesystem::create_directories(path + ".part/blocked");
    // The ".part" name is now taken by a folder with something in it, so it cannot be opened as a
    // file.
    EXPECT_FALSE(promotion::WriteFileWhole(path, Bytes("newer picture"), error));
    EXPECT_NE(error, "");
    EXPECT_EQ(ReadAll(path), "new");
    std::filesystem::remove_all(path + ".part");

    // The rename cannot replace the target (a folder stands there): nothing is left behind.
    const std::string blocked = dir.Path() + "/Apps/b.png";
    // The folder is given content because a rename could replace an empty one on some systems.
    std::filesystem::create_directories(blocked + "/inside");
    EXPECT_FALSE(promotion::WriteFileWhole(blocked, Bytes("picture"), error));
    // Here the failure comes at the rename, with the temporary file already written, so it has to
    // be removed again.
    EXPECT_FALSE(std::filesystem::exists(blocked + ".part"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

}  // namespace
}  // namespace lumora

/*
 * Checks the folder list with plain strings, and the lookup and name filter against a small tree
 * of entries under the temporary folder. The fixture builds that tree afresh for each test and
 * removes it afterwards. Tests pass its folders in as if they were the variables' values, so the
 * real environment is not read.
 */
#include "platform/desktop_installed_apps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(DesktopInstalledAppsTest, EntryFoldersFollowTheXdgRules) {
    using V = std::vector<std::string>;
    // Paths are compared as text, so "/b/" is expected to give a double slash: the suffix is
    // appended without tidying the folder. The last row has no usable home, which leaves only the
    // two default system folders.
    const struct {
        const char* dataHome;
        const char* dataDirs;
        const char* home;
        V folders;
    } cases[] = {
        {nullptr,
         nullptr,
         "/home/p",
         {"/home/p/.local/share/applications", "/usr/local/share/applications",
          "/usr/share/applications"}},
        {"/x", "/a:/b/", "/home/p", {"/x/applications", "/a/applications", "/b//applications"}},
        // Relative and empty entries are ignored; an empty list means the default one.
        {"rel", "a::/b", "/home/p", {"/home/p/.local/share/applications", "/b/applications"}},
        {nullptr, "", nullptr, {"/usr/local/share/applications", "/usr/share/applications"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataDirs != nullptr ? c.dataDirs : "(unset)");
        EXPECT_EQ(DesktopEntryFolders(c.dataHome, c.dataDirs, c.home), c.folders);
    }
}

class DesktopInstalledAppsTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time from deleting each other's
        // trees.
        root = fs::temp_directory_path() / ("lumora-xdg-" + std::to_string(::getpid()));
        // A run that ended before TearDown may have left a tree under a reused process id, and its
        // extra entries would change the answers.
        fs::remove_all(root);
        Entry("home/applications/org.example.Home.desktop");
        Entry("system/applications/com.example.system_app-2.desktop");
        Entry("other/applications/only.in.other.desktop");
        // This carries the name an entry would have, so only its file type can rule it out.
        fs::create_directories(root / "home/applications/a.folder.desktop");
        Entry("home/secret.desktop");  // beside the applications folder
    }
    void TearDown() override { fs::remove_all(root); }
    void Entry(const std::string& relative) {
        // An ofstream does not create folders. Calling this for a folder that already exists is no
        // error, so entries can share one.
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "[Desktop Entry]\nType=Application\n";
    }
    fs::path root;
};

TEST_F(DesktopInstalledAppsTreeTest, AnAppIsInstalledWhenItsEntryIsInOneOfTheFolders) {
    const std::string home = (root / "home").string();
    // The missing folder is listed before the system one, so finding the system app proves that
    // the search carries on past it.
    const std::string dirs = (root / "missing").string() + ":" + (root / "system").string();
    const DesktopInstalledApps apps(DesktopEntryFolders(home.c_str(), dirs.c_str(), "/nowhere"));
    const struct {
        std::string package;
        bool installed;
    } cases[] = {
        {"org.example.Home", true},
        {"com.example.system_app-2", true},
        {"only.in.other", false},     // its folder is not searched
        {"org.example.home", false},  // names are case-sensitive
        {"org.example", false},       // no prefix matching
        {"a.folder", false},          // a folder is no entry
        {"org.example.Home.desktop", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        EXPECT_EQ(apps.IsInstalled(c.package), c.installed);
    }
    // Installed mid-run: counts at once.
    Entry("system/applications/new.app.desktop");
    EXPECT_TRUE(apps.IsInstalled("new.app"));
}

TEST_F(DesktopInstalledAppsTreeTest, EitherCheckCanSayAnAppIsInstalled) {
    const std::string home = (root / "home").string();
    auto scripted = std::make_unique<ScriptedInstalledApps>();
    scripted->SetInstalled("org.example.Scripted", true);
    const EitherInstalledApps apps(std::move(scripted),
                                   std::make_unique<DesktopInstalledApps>(
                                       DesktopEntryFolders(home.c_str(), "/none", nullptr)));
    // The scripted check was told of one package only, so the second expectation has to be met by
    // the desktop check, and the third needs both to say no.
    EXPECT_TRUE(apps.IsInstalled("org.example.Scripted"));
    EXPECT_TRUE(apps.IsInstalled("org.example.Home"));
    EXPECT_FALSE(apps.IsInstalled("org.example.Neither"));
}

TEST_F(DesktopInstalledAppsTreeTest, ANameThatIsNoPackageNameIsNeverLookedUp) {
    const std::string home = (root / "home").string();
    const DesktopInstalledApps apps(DesktopEntryFolders(home.c_str(), "/nonexistent", nullptr));
    // "../secret" would find home/secret.desktop if it were looked up.
    const std::vector<std::string> names = {
        "",    "../secret", "..",           ".hidden",  "a/b",
        "a b", "a\nb",      "\xc3\xa9.app", "a;rm -rf", std::string("a\0b", 3)};
    // The explicit length of 3 keeps the zero byte inside the last name. Built from the literal
    // alone it would be just "a", which is a valid name.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Without this, the warning logged for the previous name would satisfy the check below.
        // IsPackageName logs nothing, so the warning has to come from IsInstalled.
        engine::Log::Clear();
        EXPECT_FALSE(IsPackageName(name));
        EXPECT_FALSE(apps.IsInstalled(name));
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Not a package name"));
    }
    for (const char* name : {"a", "A.b_c-9", "org.example.Home"}) EXPECT_TRUE(IsPackageName(name));
}

}  // namespace
}  // namespace platform

/*
 * Checks how a bundle gets into an Applications folder: whether it is in one already, whether a
 * move is offered, what a renamed bundle's path becomes, the move itself and the relaunch
 * afterwards. Some path rules are tested on plain strings; the rest work on real files in a
 * temporary folder with its own trash. The move takes its file manager as an argument, which lets
 * one test make the copy fail. The last test runs the relaunch arguments through a real shell and
 * reads back what the started program received.
 */
#include "Support/TempFolder.h"
#include "TilerSystem/Adapters/InstallLocation.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

namespace brivola {
namespace {
namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    // An output stream does not create missing folders. The temporary stream below is closed at
    // the end of its statement, so the file is complete when this returns.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A file that can't be opened reads as an empty string, so a missing file fails the comparison
// with its expected text and does not throw.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(InstallLocation, ApplicationsFolders) {
    struct Case {
        const char* path;
        bool inside;
    };
    // Folders are matched by whole path components, so "/Applicationsfoo" and "/opt/appsx" are
    // outside. A ".." is resolved first: "/home/ann/Applications/../Downloads" counts as
    // "/home/ann/Downloads". The additional folder is given with a trailing slash, which must not
    // affect the match.
    const Case cases[] = {
        {"/Applications/Brivola.app", true},
        {"/Applications/Tools/Brivola.app", true},
        {"/Applicationsfoo/Brivola.app", false},
        {"/home/ann/Applications/Brivola.app", true},
        {"/home/ann/Applications/../Downloads/Brivola.app", false},
        {"/opt/apps/Brivola.app", true},
        {"/opt/appsx/Brivola.app", false},
        {"/home/ann/Downloads/Brivola.app", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstallLocation::isInApplications(c.path, "/home/ann", "/opt/apps/"), c.inside) << c.path;
    }
}

TEST(InstallLocation, MoveIsOfferedOnlyToAReleaseCopyOutsideApplications) {
    const std::string release(InstallLocation::releaseBundleID);
    struct Case {
        const char* bundle;
        std::optional<std::string> id;
        std::map<std::string, std::string> environment;
        bool skipped;
        bool offered;
    };
    // The first row meets every condition, and each later row breaks one: no identifier, another
    // identifier, a move already skipped, a BRIVOLA_STATUS entry in the environment, or a bundle
    // that is in Applications. HOME in the first row shows that other variables don't withhold the
    // offer.
    const Case cases[] = {
        {"/home/ann/Downloads/Brivola.app", release, {{"HOME", "/home/ann"}}, false, true},
        {"/home/ann/Downloads/Brivola.app", std::nullopt, {}, false, false},
        {"/home/ann/Downloads/Brivola.app", "app.brivola.Brivola.debug", {}, false, false},
        {"/home/ann/Downloads/Brivola.app", release, {}, true, false},
        {"/home/ann/Downloads/Brivola.app", release, {{"BRIVOLA_STATUS", ""}}, false, false},
        {"/home/ann/Applications/Brivola.app", release, {}, false, false},
        {"/Applications/Brivola.app", release, {}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstallLocation::shouldOfferMove(c.bundle, c.id, c.environment, c.skipped, "/home/ann"),
                  c.offered)
            << c.bundle << " " << c.id.value_or("(none)");
    }
}

TEST(InstallLocation, RenamedLocationOnlyForTheExactEarlierName) {
    TempFolder temp{"brivola-install"};
    LocalFileManager files(temp.path() / "Trash");
    fs::create_directories(temp.path() / "a" / "Plenk.app");
    fs::create_directories(temp.path() / "b" / "plenk.app");
    fs::create_directories(temp.path() / "c" / "Plenk.app");
    fs::create_directories(temp.path() / "c" / "Brivola.app");

    EXPECT_EQ(InstallLocation::renamedLocation(temp.path() / "a" / "Plenk.app", files),
              temp.path() / "a" / "Brivola.app");
    // With a trailing slash, the path's filename() is empty, so the bundle name has to come from
    // the component before it.
    EXPECT_EQ(InstallLocation::renamedLocation(temp.path() / "a" / "Plenk.app/", files),
              temp.path() / "a" / "Brivola.app");
    // The name is compared with its case, so "plenk.app" does not count as the earlier name.
    EXPECT_EQ(InstallLocation::renamedLocation(temp.path() / "b" / "plenk.app", files), std::nullopt);
    // Here the new name is already taken in the same folder, so no new location is given. In the
    // next check the bundle itself does not exist.
    EXPECT_EQ(InstallLocation::renamedLocation(temp.path() / "c" / "Plenk.app", files), std::nullopt);
    EXPECT_EQ(InstallLocation::renamedLocation(temp.path() / "missing" / "Plenk.app", files), std::nullopt);
}

TEST(InstallLocation, MoveReplacesTheOldCopyAndTrashesTheSource) {
    TempFolder temp{"brivola-install"};
    LocalFileManager files(temp.path() / "Trash");
    const fs::path bundle = temp.path() / "Downloads" / "Brivola.app";
    // The two copies differ in content, which shows below which of them ended up where.
    writeFile(bundle / "Brivola", "new");
    writeFile(temp.path() / "Apps" / "Brivola.app" / "Brivola", "old");

    const fs::path moved = InstallLocation::move(bundle, temp.path() / "Apps", files);

    EXPECT_EQ(moved, temp.path() / "Apps" / "Brivola.app");
    EXPECT_EQ(readFile(moved / "Brivola"), "new");
    EXPECT_FALSE(fs::exists(bundle));
    // The copy is built under this hidden name next to its destination, and nothing of it may
    // remain after a successful move.
    EXPECT_FALSE(fs::exists(temp.path() / "Apps" / ".Brivola.app.moving"));
    // Both the replaced copy and the source went to the trash, under distinct names, with their info.
    EXPECT_EQ(readFile(temp.path() / "Trash" / "files" / "Brivola.app" / "Brivola"), "old");
    // The suffix shows the order: the replaced copy was trashed first and got the plain name, so
    // the source, trashed after it, became "Brivola.app.1".
    EXPECT_EQ(readFile(temp.path() / "Trash" / "files" / "Brivola.app.1" / "Brivola"), "new");
    const std::string info = readFile(temp.path() / "Trash" / "info" / "Brivola.app.1.trashinfo");
    // The info file records where the source came from, not where it was moved to.
    EXPECT_NE(info.find("Path=" + bundle.string() + "\n"), std::string::npos) << info;
}

// A linked Applications folder: the bundle in its target is in Applications already, and a move into the
// link would otherwise put the bundle over itself and trash both.
TEST(InstallLocation, ALinkedApplicationsFolderHoldsWhatItsTargetHolds) {
    TempFolder temp{"brivola-install"};
    LocalFileManager files(temp.path() / "Trash");
    const fs::path bundle = temp.path() / "apps" / "Brivola.app";
    writeFile(bundle / "Brivola", "program");
    fs::create_directories(temp.path() / "home");
    fs::create_symlink(temp.path() / "apps", temp.path() / "home" / "Applications");

    // The bundle's path and the home folder's Applications share no prefix as text; they match
    // only once the link is followed.
    EXPECT_TRUE(InstallLocation::isInApplications(bundle, temp.path() / "home"));
    EXPECT_FALSE(InstallLocation::shouldOfferMove(bundle, std::string(InstallLocation::releaseBundleID), {},
                                                  false, temp.path() / "home"));
    // The refusal has to come before any file is touched: the program is still readable and
    // nothing has reached the trash.
    EXPECT_THROW(InstallLocation::move(bundle, temp.path() / "home" / "Applications", files), MoveError);
    EXPECT_EQ(readFile(bundle / "Brivola"), "program");
    EXPECT_FALSE(fs::exists(temp.path() / "Trash" / "files" / "Brivola.app"));
}

// The real file system, except that copying fails halfway, after the target was begun.
class FailingCopy final : public FileManager {
public:
    // Keeps a reference, so the real file manager must outlive this object.
    explicit FailingCopy(LocalFileManager& real) : real_(real) {}
    bool exists(const fs::path& p) const override { return real_.exists(p); }
    bool isWritableFolder(const fs::path& p) const override { return real_.isWritableFolder(p); }
    bool isDeletable(const fs::path& p) const override { return real_.isDeletable(p); }
    void copy(const fs::path&, const fs::path& to) override {
        // Leaves a begun target behind, so that the move has something to clean up when the
        // exception arrives.
        fs::create_directories(to);
        throw std::runtime_error("No space left on device");
    }
    void move(const fs::path& from, const fs::path& to) override { real_.move(from, to); }
    void remove(const fs::path& p) override { real_.remove(p); }
    void trash(const fs::path& p) override { real_.trash(p); }

private:
    LocalFileManager& real_;
};

TEST(InstallLocation, FailedCopyLeavesNoStagingAndTheBundleInPlace) {
    TempFolder temp{"brivola-install"};
    LocalFileManager real(temp.path() / "Trash");
    FailingCopy files(real);
    const fs::path bundle = temp.path() / "Downloads" / "Brivola.app";
    writeFile(bundle / "Brivola", "program");
    // A leftover from an earlier attempt is cleared first.
    writeFile(temp.path() / "Apps" / ".Brivola.app.moving" / "stale", "x");

    // Caught by hand because the error's content matters too: the text of the copy's exception
    // must be carried inside the MoveError.
    try {
        InstallLocation::move(bundle, temp.path() / "Apps", files);
        FAIL() << "the move went through";
    } catch (const MoveError& error) {
        EXPECT_EQ(error, MoveError::copyFailed("No space left on device"));
    }
    EXPECT_FALSE(fs::exists(temp.path() / "Apps" / ".Brivola.app.moving"));
    // The copy never reached its final name, since it is made under the hidden name first.
    EXPECT_FALSE(fs::exists(temp.path() / "Apps" / "Brivola.app"));
    EXPECT_EQ(readFile(bundle / "Brivola"), "program");
}

TEST(InstallLocation, ReopenArgumentsPassEveryBrivolaVariableInNameOrder) {
    // HOME lacks the prefix and BRIVOLAX lacks the underscore, so neither is passed on. The other
    // two come out sorted, DATA_DIR before ONLY_PID, although they are given the other way round.
    const auto arguments =
        InstallLocation::reopenArguments("/Applications/Brivola.app", {{"HOME", "/home/ann"},
                                                                       {"BRIVOLA_ONLY_PID", "12"},
                                                                       {"BRIVOLA_DATA_DIR", "/tmp/x"},
                                                                       {"BRIVOLAX", "1"}});
    ASSERT_EQ(arguments.size(), 8u);
    EXPECT_EQ(arguments[0], "-c");
    // After "sh -c" and the script, the next argument becomes $0. This "sh" fills that place, so
    // the values after it start at $1.
    EXPECT_EQ(arguments[2], "sh");
    const std::vector<std::string> tail(arguments.begin() + 3, arguments.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"--env", "BRIVOLA_DATA_DIR=/tmp/x", "--env",
                                              "BRIVOLA_ONLY_PID=12", "/Applications/Brivola.app"}));
}

// Runs the relaunch for real against a stand-in program that writes down what it was given. The stand-in
// `sleep` of the test's PATH returns at once.
TEST(InstallLocation, RelaunchHandsOverHostileValuesUnchanged) {
    TempFolder temp{"brivola-install"};
    const fs::path app = temp.path() / "My Apps" / "Brivola.app";
    const fs::path record = temp.path() / "record";
    writeFile(app / "Brivola", "#!/bin/sh\n{ printf '%s\\n' \"$#\"; env; } > \"$BRIVOLA_TEST_RECORD\"\n");
    writeFile(temp.path() / "bin" / "sleep", "#!/bin/sh\nexit 0\n");
    // Files written through a stream are not executable, and the shell could not start either
    // script without this.
    fs::permissions(app / "Brivola", fs::perms::owner_all);
    fs::permissions(temp.path() / "bin" / "sleep", fs::perms::owner_all);
    // This file appears only if a shell runs one of the touch commands embedded in the data folder
    // value. Its absence at the end shows that the value was passed on as plain text.
    const fs::path marker = temp.path() / "pwned";

    const std::map<std::string, std::string> environment{
        {"BRIVOLA_DATA_DIR",
         "/tmp/it's \"here\" $(touch " + marker.string() + ") `touch " + marker.string() + "`"},
        {"BRIVOLA_ONLY_BUNDLE", "a b;  c\nnext line"},
        {"BRIVOLA_STATUS", ""},
        {"BRIVOLA_TEST_RECORD", record.string()},
        {"PATH", (temp.path() / "bin").string() + ":/usr/bin:/bin"},
    };
    const auto arguments = InstallLocation::reopenArguments(app, environment);

    // These pointers refer into the strings of the argument list, which must stay alive and
    // unchanged until the process is started. The first entry is the shell's own name, and the
    // closing null marks the end of the array.
    std::vector<char*> argv{const_cast<char*>("/bin/sh")};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // Only PATH comes from the parent: everything else must arrive through the arguments.
    std::string path = "PATH=" + environment.at("PATH");
    char* envp[] = {path.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), envp), 0);
    int status = 0;
    // The record is read only after the shell has ended with status 0; reading earlier could find
    // it missing or half written.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string seen = readFile(record);
    EXPECT_TRUE(seen.starts_with("0\n")) << seen; // started with no arguments of its own
    for (const auto& [name, value] : environment) {
        if (name.starts_with("BRIVOLA_")) {
            // The newlines on both sides demand the complete entry, with nothing cut off or added.
            // The count line written first ensures that even the first variable has a newline
            // before it, and a value that contains a newline still matches because env prints it
            // as it is.
            EXPECT_NE(seen.find("\n" + name + "=" + value + "\n"), std::string::npos) << name << "\n" << seen;
        }
    }
    EXPECT_FALSE(fs::exists(marker));
}

} // namespace
} // namespace brivola

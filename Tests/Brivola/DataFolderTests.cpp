#include "Brivola/DataFolder.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

TEST(DataFolder, ChoosesFromTheEnvironmentThenTheEarlierFolderThenTheOwn) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool plenkFolder;
        DataFolderChoice expected;
    };
    const Case cases[] = {
        {{{"BRIVOLA_DATA_DIR", "/tmp/x"}}, true, {"/tmp/x", ""}},
        {{{"BRIVOLA_DATA_DIR", ""}}, false, {"/home/ann/.config/Brivola", ""}},
        {{{"BRIVOLA_DATA_DIR", "data"}},
         false,
         {"", "BRIVOLA_DATA_DIR must be an absolute path, not \"data\""}},
        {{}, true, {"/home/ann/.config/PlenkNext", ""}},
        {{}, false, {"/home/ann/.config/Brivola", ""}},
        {{{"XDG_CONFIG_HOME", "/srv/conf"}}, false, {"/srv/conf/Brivola", ""}},
        {{{"XDG_CONFIG_HOME", "relative"}}, false, {"/home/ann/.config/Brivola", ""}},
    };
    for (const Case& c : cases) {
        const auto choice =
            DataFolder::choose(c.environment, "/home/ann", [&](const std::filesystem::path& path) {
                return c.plenkFolder && path.filename() == "PlenkNext";
            });
        EXPECT_EQ(choice, c.expected) << choice.folder << " " << choice.refusal;
    }
}

} // namespace
} // namespace brivola

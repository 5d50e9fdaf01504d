/*
 * Checks that a failure message becomes a note with a capital first letter and the home folder
 * shortened to ~.
 */
#include "TilerCore/LoginFailureNote.h"

#include <gtest/gtest.h>
#include <string>

namespace brivola {
namespace {

TEST(LoginFailureNote, SaysWhichFileFailedAndWhyInTheHomeFoldersShortForm) {
    struct Case {
        std::string failure;
        std::string home;
        std::string note;
    };
    // The home folder matches only as a whole path component, so /home/jo leaves /home/joanna
    // alone. A trailing slash on it makes no difference, and a home of / shortens nothing.
    for (const Case& c : {
             Case{"cannot write /home/jo/.config/autostart/app.brivola.Brivola.desktop: Permission denied",
                  "/home/jo",
                  "Cannot write ~/.config/autostart/app.brivola.Brivola.desktop: Permission denied"},
             Case{"cannot create folder /home/jo/.config/autostart: Not a directory", "/home/jo/",
                  "Cannot create folder ~/.config/autostart: Not a directory"},
             Case{"cannot write /home/joanna/x: No space left on device", "/home/jo",
                  "Cannot write /home/joanna/x: No space left on device"},
             Case{"cannot write /x: Read-only file system", "/", "Cannot write /x: Read-only file system"},
         }) {
        EXPECT_EQ(loginFailureNote(c.failure, c.home), c.note) << c.failure;
    }
}

} // namespace
} // namespace brivola

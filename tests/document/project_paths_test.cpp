/*
 * Checks, on path strings alone, which stored names count as inside the project folder and how
 * names are resolved and split, with backslashes taken as separators too.
 */
#include "app/document/cutfile/project_paths.h"

#include <gtest/gtest.h>

TEST(ProjectPaths, StoredNamesStayInsideTheProjectFolder) {
    for (const char* inside : {"chip_polygon.txt", "sub/mesh1.tpl", "sub\\a.txt", "a..b.txt"})
        EXPECT_TRUE(IsInsideProjectFolder(inside)) << inside;
    // "sub/.." is refused although it only leads back to the folder itself.
    for (const char* outside :
         {"", "../x.txt", "a/../../x", "..\\x", "/etc/passwd", "\\share\\x", "C:\\x.txt", "sub/.."})
        EXPECT_FALSE(IsInsideProjectFolder(outside)) << outside;
    EXPECT_EQ(ResolveProjectFile("/p/", "sub\\a.txt"), "/p/sub/a.txt");
    EXPECT_EQ(ResolveProjectFile("/p", "a.txt"), "/p/a.txt");
    EXPECT_EQ(ResolveProjectFile("/p/", "../a.txt"), "");
    EXPECT_EQ(FileNameOf("C:\\run.1\\chip.cut"), "chip.cut");
    EXPECT_EQ(FileNameOf("b.cut"), "b.cut");
}

// A writer's own files are known by their whole stamp, a set's kept files must still be the
// files read, and a mix withdraws the markers over the writer's files but leaves another's
// marker over none of them.
#include "platform/converter_sets.h"
#include "platform/set_proof.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

TEST(SetProof, OwnFileIsTheWholeStampNotTheInodeNumber) {
    TempFolder folder;
    const std::string path = (folder / "geo1.in").string();
    WriteFile(path, "deck");
    const platform::FileStamp written = platform::StampOf(path);
    EXPECT_TRUE(platform::HoldsOwnFile({path, written}));
    // A file under the same identity (a number the file system handed on) with another size
    // or time of change is another file.
    struct Case {
        const char* what;
        off_t size;
        long long modified;
    } const cases[] = {{"size", written.size + 1, written.modified},
                       {"time", written.size, written.modified + 1}};
    for (const Case& c : cases) {
        platform::FileStamp other = written;
        other.size = c.size;
        other.modified = c.modified;
        EXPECT_FALSE(platform::HoldsOwnFile({path, other})) << c.what;
    }
    EXPECT_FALSE(platform::HoldsOwnFile({path, {}})) << "a stamp of nothing owns nothing";
    fs::remove(path);
    EXPECT_FALSE(platform::HoldsOwnFile({path, written}));
}

TEST(SetProof, KeptFilesMustStayTheFilesReadAndConditionsHold) {
    TempFolder folder;
    const std::string deck = (folder / "geo1.in").string();
    const std::string absent = (folder / "geo2.in").string();
    WriteFile(deck, "kept deck");
    platform::SetProof proof;
    proof.Keep(deck);
    proof.Keep(absent);
    std::string condition;
    proof.Require([&] { return condition; });
    EXPECT_EQ(proof.Disproof(), "");

    WriteFile(absent, "another run's deck");
    EXPECT_NE(proof.Disproof().find(absent), std::string::npos) << proof.Disproof();
    fs::remove(absent);

    fs::remove(deck);
    WriteFile(deck, "another run's deck");
    EXPECT_NE(proof.Disproof().find(deck), std::string::npos) << proof.Disproof();
    fs::remove(deck);
    EXPECT_NE(proof.Disproof(), "");

    platform::SetProof recordOnly;
    recordOnly.Require([&] { return condition; });
    condition = "the record names another project";
    EXPECT_EQ(recordOnly.Disproof(), condition);
    // The writer's own files count too.
    const std::string own = (folder / "zmesh.zst").string();
    WriteFile(own, "marker");
    const platform::FileStamp ownStamp = platform::StampOf(own);
    condition.clear();
    EXPECT_EQ(platform::SetDisproof({{own, ownStamp}}, recordOnly), "");
    fs::remove(own);
    EXPECT_NE(platform::SetDisproof({{own, ownStamp}}, recordOnly), "");
}

TEST(SetProof, MixWithdrawsMarkersOverOwnFilesOnly) {
    TempFolder folder;
    auto at = [&](const char* name) { return (folder / name).string(); };
    // This writer's ring section and zmesh.zst, and another writer's viewlayer.gnu.
    WriteFile(at("layer1_ixz1.txt"), "own section");
    WriteFile(at("zmesh.zst"), "own marker");
    WriteFile(at("viewlayer.gnu"), "another's plot marker");
    const platform::PlacedFile section{at("layer1_ixz1.txt"),
                                       platform::StampOf(at("layer1_ixz1.txt"))};
    const platform::PlacedFile ownMarker{at("zmesh.zst"), platform::StampOf(at("zmesh.zst"))};
    const platform::PlacedFile othersMarker{at("viewlayer.gnu"), {}};

    // The other writer has replaced the section: its marker stands over none of this writer's
    // files and stays; this writer's own marker goes.
    fs::remove(at("layer1_ixz1.txt"));
    WriteFile(at("layer1_ixz1.txt"), "another's section");
    platform::MarkerWithdrawal withdrawal = platform::WithdrawMarkersOverOwnFiles(
        {ownMarker, othersMarker}, {section}, platform::VouchesFor);
    EXPECT_EQ(withdrawal.removed, std::vector<std::string>{at("zmesh.zst")});
    EXPECT_EQ(withdrawal.kept, std::vector<std::string>{at("viewlayer.gnu")});
    EXPECT_FALSE(withdrawal.othersRemoved);
    EXPECT_TRUE(fs::exists(at("viewlayer.gnu")));

    // Another's zmesh.zst vouches for a section that still holds this writer's file: it goes.
    const platform::PlacedFile ownSection{at("layer1_ixz1.txt"),
                                          platform::StampOf(at("layer1_ixz1.txt"))};
    WriteFile(at("zmesh.zst"), "another's marker");
    withdrawal = platform::WithdrawMarkersOverOwnFiles({{at("zmesh.zst"), {}}}, {ownSection},
                                                       platform::VouchesFor);
    EXPECT_TRUE(withdrawal.othersRemoved);
    EXPECT_FALSE(fs::exists(at("zmesh.zst")));
}

} // namespace

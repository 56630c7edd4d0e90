// The "Cut into planes" run of the converter, with stand-in converters in the program folder.
#include "document_fixture.h"

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const std::string STAND_IN_ZMESH = "z_structure uniform_zseg_from=0.5 uniform_zseg_to=0.5 &&\r\n"
                                   "zplanes=1 zseg_num=1\r\n"
                                   "\r\n"
                                   "z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\r\n"
                                   "zplanes=1 zseg_num=2\r\n";

// True when a file named PWN exists anywhere below `folder`.
bool HasPwnFile(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename() == "PWN")
            return true;
    return false;
}

} // namespace

TEST_F(DocumentTest, ConverterRunFeedsTheAnswersAndReadsThePlanes) {
    MakeTwoLayerProject("a;b");
    WriteFile(programFolder + "zmesh.zst", STAND_IN_ZMESH);
    WriteProgram("oltrane", "cat > \"$0.stdin\"\npwd > \"$0.pwd\"\n"
                            "ls > \"$0.seen\"\n"
                            "cp \"$(dirname \"$0\")/zmesh.zst\" zmesh.zst\n");
    // Old converter outputs, and files that only look like them.
    for (const char* name :
         {"layer1.dat", "layercut2.dat", "chip_mask1.msk", "geo3.in", "viewlayer.gnu",
          "cut_zsegment.txt", "layer3_ixz1.txt", "layer2.msh", "layer12_oxz.txt", "geoX.in",
          "layer3_2ixz1.txt", "layer12_10oxz4.txt"})
        WriteFile(Project(name), "old");
    for (const char* name :
         {"notes.dat", "other_mask1.msk", "my_layers.txt", "geometry.in", "layer_notes.txt",
          "chip_maskA.msk", "geo.in", "layer3_1ixz1.txt", "layer3_02oxz1.txt"})
        WriteFile(Project(name), "user file");
    const std::string canary = root.Text() + "canary.dat";
    WriteFile(canary, "keep me");
    std::filesystem::remove(Project("temp.in"));

    document->RunOltrane(document->cutFile, false);

    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(ReadFile(programFolder + "oltrane.stdin"), "chip.cut\r\nn\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(ReadFile(programFolder + "oltrane.pwd"),
              projectFolder.substr(0, projectFolder.size() - 1) + "\n");
    const std::string seen = ReadFile(programFolder + "oltrane.seen");
    for (const char* name :
         {"layer1.dat", "layercut2.dat", "chip_mask1.msk", "geo3.in", "viewlayer.gnu",
          "cut_zsegment.txt", "layer3_ixz1.txt", "layer2.msh", "layer12_oxz.txt", "geoX.in",
          "layer3_2ixz1.txt", "layer12_10oxz4.txt"})
        EXPECT_EQ(seen.find(name), std::string::npos) << name;
    EXPECT_NE(seen.find("temp.in"), std::string::npos);
    for (const char* name :
         {"notes.dat", "other_mask1.msk", "my_layers.txt", "geometry.in", "layer_notes.txt",
          "chip_maskA.msk", "geo.in", "layer3_1ixz1.txt", "layer3_02oxz1.txt"})
        EXPECT_EQ(ReadProject(name), "user file") << name;
    EXPECT_EQ(ReadFile(canary), "keep me");
    EXPECT_FALSE(std::filesystem::exists(Project("inp.txt")));
    EXPECT_FALSE(HasPwnFile(root.Path()));
    EXPECT_FALSE(std::filesystem::exists("PWN"));

    ASSERT_EQ(document->cutPlanes.lines.size(), 1u);
    ASSERT_EQ(document->cutPlanes.lines[0].segments.size(), 2u);
    EXPECT_EQ(document->cutPlanes.lines[0].segments[1].plane, 2);
    // The layer name with ";" stays one statement of the deck.
    EXPECT_NE(ReadProject("temp.in").find("\r\n#3_a;b\r\n"), std::string::npos);
}

TEST_F(DocumentTest, ConverterThatWritesNothingIsReported) {
    MakeTwoLayerProject();
    WriteFile(programFolder + "zmesh.zst", STAND_IN_ZMESH);
    WriteProgram("oltrane", "cp \"$(dirname \"$0\")/zmesh.zst\" zmesh.zst\n");
    document->RunOltrane(document->cutFile, false);
    ASSERT_EQ(document->cutPlanes.lines.size(), 1u);

    WriteProgram("oltrane", "cat > /dev/null\n");
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(projectFolder))
        if (entry.path().filename() != "zmesh.zst")
            before[entry.path().filename().string()] = ReadFile(entry.path());
    document->RunOltrane(document->cutFile, false);

    EXPECT_EQ(
        messages.Texts(),
        std::vector<std::string>{"The oltrane.exe runs incorrectly,please check and run again!"});
    std::map<std::string, std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(projectFolder))
        after[entry.path().filename().string()] = ReadFile(entry.path());
    EXPECT_EQ(after, before);
    // The planes of the last good run stay in the document.
    EXPECT_EQ(document->cutPlanes.lines.size(), 1u);
}

TEST_F(DocumentTest, ConverterRunNeedsAProjectAndAProgram) {
    document->RunOltrane(document->cutFile, false);
    EXPECT_TRUE(messages.Texts().empty());

    MakeTwoLayerProject();
    document->RunOltrane(document->cutFile, false); // no oltrane in the program folder
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The oltrane.exe runs incorrectly,please check and run again!\n\nThe last "
                  "lines of " +
                  Project("oltrane.log") + ":\noltrane could not be started: cannot start " +
                  programFolder + "oltrane: No such file or directory"});
    EXPECT_FALSE(std::filesystem::exists(Project("inp.txt")));
}

TEST_F(DocumentTest, Varnel2dGetsItsThirteenAnswers) {
    WriteProgram("varnel2d", "cat > \"$0.stdin\"\npwd > \"$0.pwd\"\nls > \"$0.seen\"\n"
                             "printf 'x 0 spacing=0.5\\n' > geoX.in\n");
    CMeshBlock block;
    const char* values[] = {"oxide", "5", "2", "10", "0.3", "1 2.5", "12",  "0.25",  "0.5",
                            "1",     "2", "",  "",   "",    "7.5",   "0.1", "boron", "1e15"};
    for (int slot = 0; slot < CMeshBlock::SLOT_COUNT; ++slot)
        block.texts[slot] = values[slot];
    block.texts[CMeshBlock::MATERIAL] = "oxide\nsilicon"; // a line break cannot shift the answers
    WriteFile(Project("geoX.in"), "old deck");
    EXPECT_EQ(GetTessaryApp().RunVarnel2d(block, projectFolder, "temp"), "x 0 spacing=0.5\n");
    EXPECT_EQ(ReadFile(programFolder + "varnel2d.stdin"),
              "oxide silicon\r\n5\r\n2\r\n10\r\n0.3\r\n1 2.5\r\n12\r\n0.25\r\n0.5\r\n1\r\n2\r\n"
              "temp\r\n\r\n");
    // It ran in a folder of its own inside the project folder, with its answers there; the
    // folder is gone and the project's files are as they were.
    std::string pwd = ReadFile(programFolder + "varnel2d.pwd");
    if (!pwd.empty() && pwd.back() == '\n')
        pwd.pop_back();
    const std::filesystem::path ranIn = pwd;
    EXPECT_EQ(ranIn.parent_path().string() + "/", projectFolder);
    EXPECT_EQ(ReadFile(programFolder + "varnel2d.seen"), "screen_input_2d.txt\n");
    EXPECT_FALSE(std::filesystem::exists(ranIn));
    EXPECT_FALSE(std::filesystem::exists(Project("screen_input_2d.txt")));
    EXPECT_EQ(ReadProject("geoX.in"), "old deck");

    // A run that writes nothing is seen as failed, also with an old geoX.in in the folder.
    WriteProgram("varnel2d", "cat > /dev/null\n");
    EXPECT_EQ(GetTessaryApp().RunVarnel2d(block, projectFolder, "temp"), "");
    EXPECT_EQ(GetTessaryApp().RunVarnel2d(block, root.Text() + "missing/", "temp"), "");
    EXPECT_FALSE(std::filesystem::exists(root.Text() + "missing/"));
}

TEST_F(DocumentTest, MaterialsFromTheKeywordFileOrTheFallbackList) {
    EXPECT_EQ(document->materials, (tessaryStringArray{"silicon", "oxide", "oxynitr", "nitride",
                                                       "poly", "photores", "alumin", "gaas"}));
    // The keyword file lies two folders above the program folder.
    const std::string deep = root.Text() + "a/b/c/";
    std::filesystem::create_directories(deep);
    WriteFile(root.Text() + "a/fabrion.key",
              "card deposit {\r\n boolean silicon;\r\n boolean gan;}");
    GetTessaryApp().SetExeDir(deep);
    CKORVEXDoc withKeys{GetTessaryApp()};
    EXPECT_EQ(withKeys.materials, (tessaryStringArray{"silicon", "gan"}));
    EXPECT_EQ(GetTessaryApp().GetProductsRootDir(), root.Text());
}

TEST_F(DocumentTest, AFailedConverterRunIsReportedWithWhatTheConverterPrinted) {
    MakeTwoLayerProject();
    WriteProgram("oltrane", "cat > /dev/null\necho ' reading chip.cut'\n"
                            "echo ' Internal classification error 1988'\n"
                            "echo '   too few classes allocated' >&2\nexit 1\n");
    document->RunOltrane(document->cutFile, false);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The oltrane.exe runs incorrectly,please check and run again!\n\nThe last "
                  "lines of " +
                  Project("oltrane.log") +
                  ":\n reading chip.cut\n Internal classification error 1988\n"
                  "   too few classes allocated\noltrane exited with status 1"});
    // The log stays beside the results until the next run replaces it.
    EXPECT_NE(ReadProject("oltrane.log").find("too few classes"), std::string::npos);
}

// trovik: converts a GDSII stream file into polygon text.
//   trovik gdsfile [-o output] [-l n]
#include "platform/profile.h"
#include "tools/gdsii/gds_convertor.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>

namespace {

void PrintUsage() {
    std::fputs("Usage: \n", stdout);
    std::fputs("trovik gdsfile [-o output] [-l n]", stdout);
    std::fputs("gdsfile\tThe *.gds file which is to be converted!\n", stdout);
    std::fputs("[-o output]\tThe output polygon file(include extension), such as "
               "test_polygon.txt\n",
               stdout);
    std::fputs("[-l n]\tSpecify a layer number to convert, if not specifying, convert all "
               "layers!\n",
               stdout);
}

int Convert(const std::string& input, const std::string& output, long long layerFilter) {
    using trovik::CGDSConvertor;
    using trovik::ReadProblem;
    CGDSConvertor convertor(std::cerr);
    const platform::Profile profile;
    convertor.SetWarnOnBrokenLink(profile.GetInt("Misc", "No warning on broken link", 0) == 0);
    convertor.ReadGDS(input);
    // A damaged stream gives no polygon text at all: the main program would take any
    // file for a good conversion. (An end between structures is no damage.)
    if (convertor.GetReadProblem() != ReadProblem::None)
        return 1;
    switch (convertor.Convert(output, layerFilter)) {
    case CGDSConvertor::ConvertResult::NoTopStructure:
        std::cerr << input
                  << (convertor.GetNumStructure() == 0
                          ? ": the file holds no structure; nothing written\n"
                          : ": every structure is placed by another, so there is no top "
                            "structure; nothing written\n");
        return 1;
    case CGDSConvertor::ConvertResult::CannotWrite:
        // The main program reads this message on standard output.
        std::cout << "Can't open file: " << output << '\n';
        return 1;
    case CGDSConvertor::ConvertResult::WriteFailed:
        std::cerr << output
                  << ": the polygon text could not be written in full (is the disk full?); "
                     "nothing written\n";
        return 1;
    case CGDSConvertor::ConvertResult::Written:
        break;
    }
    return 0;
}

// The main program takes the polygon text it named with "-o" for this run's result, so a
// file of that name left by an earlier run goes first: a run that fails leaves none. Only
// a regular file is removed, and never the input itself; a name the user did not give
// (the default output name) is never touched.
void RemoveStaleOutput(const std::string& input, const std::string& output) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::symlink_status(output, error).type() != fs::file_type::regular ||
        fs::equivalent(input, output, error))
        return;
    fs::remove(output, error);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        PrintUsage();
        return 0;
    }
    const std::string input = argv[1];
    std::string output;
    long long layerFilter = -1;
    // Every argument after the file name is tested for both options, option values
    // included; the value is the argument that follows.
    for (int i = 2; i + 1 < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.find("-o") != std::string::npos)
            output = argv[i + 1];
        if (argument.find("-l") != std::string::npos)
            layerFilter = std::strtoll(argv[i + 1], nullptr, 10);
    }
    const bool outputGiven = !output.empty();
    if (!outputGiven)
        output = input + ".txt";
    // The same file under another name or through a link would lose the layout it holds.
    std::error_code notSameFile;
    if (std::filesystem::equivalent(input, output, notSameFile)) {
        std::cerr << output << ": this is the input file itself; it is not overwritten\n";
        return 1;
    }
    if (outputGiven)
        RemoveStaleOutput(input, output);
    try {
        return Convert(input, output, layerFilter);
    } catch (const std::bad_alloc&) {
        std::cerr << input << ": not enough memory to convert this file\n";
        return 1;
    }
}

// trovik: converts a GDSII stream file into polygon text.
//   trovik gdsfile [-o output] [-l n]
#include "platform/profile.h"
#include "tools/gdsii/gds_convertor.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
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
        // Every library with a structure has a top one once reference loops are refused.
        std::cerr << input << ": the file holds no structure; nothing written\n";
        return 1;
    case CGDSConvertor::ConvertResult::CannotWrite:
        // The main program reads this message on standard output.
        std::cout << "Can't open file: " << output << ": "
                  << std::strerror(convertor.GetWriteError()) << '\n';
        return 1;
    case CGDSConvertor::ConvertResult::Written:
        break;
    }
    return 0;
}

// The layer of "-l": a whole number from 0 to 65535, the range of a GDSII layer, or -1
// for all layers. Nothing for any other text.
std::optional<long long> LayerNumber(const std::string& text) {
    long long layer = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, layer);
    if (text.empty() || error != std::errc() || stop != end || layer < -1 || layer > 65535)
        return std::nullopt;
    return layer;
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
    if (argc < 2 || argc > 6) {
        PrintUsage();
        return 0;
    }
    const std::string input = argv[1];
    std::string output;
    long long layerFilter = -1;
    // Every argument after the file name that holds an option's text takes the argument
    // after it as the option's value; a value is not read as an option itself.
    for (int i = 2; i + 1 < argc; ++i) {
        const std::string argument = argv[i];
        const std::string value = argv[i + 1];
        const bool isOutput = argument.find("-o") != std::string::npos;
        const bool isLayer = argument.find("-l") != std::string::npos;
        if (isOutput)
            output = value;
        if (isLayer) {
            const std::optional<long long> layer = LayerNumber(value);
            if (!layer) {
                std::cerr << "-l " << value
                          << ": the layer number must be a whole number from 0 to 65535 "
                             "(-1: all layers); nothing converted\n";
                return 1;
            }
            layerFilter = *layer;
        }
        if (isOutput || isLayer)
            ++i;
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

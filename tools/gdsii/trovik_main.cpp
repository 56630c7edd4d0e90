// trovik: converts a GDSII stream file into polygon text.
//   trovik gdsfile [-o output] [-l n]
#include "platform/profile.h"
#include "platform/standard_streams.h"
#include "tools/common/program_stop.h"
#include "tools/gdsii/gds_convertor.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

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

int Convert(const std::string& input, const std::string& output, platform::NameOrigin origin,
            long long layerFilter) {
    using trovik::CGDSConvertor;
    using trovik::ReadProblem;
    CGDSConvertor convertor(std::cerr);
    const platform::Profile profile;
    if (!profile.ReadFailure().empty())
        std::cerr << profile.ReadFailure() << "; the settings' defaults are used\n";
    convertor.SetWarnOnBrokenLink(profile.GetInt("Misc", "No warning on broken link", 0) == 0);
    convertor.ReadGDS(input);
    // A damaged stream gives no polygon text at all: the main program would take any
    // file for a good conversion. (An end between structures is no damage.)
    if (convertor.GetReadProblem() != ReadProblem::None)
        return 1;
    switch (convertor.Convert(output, layerFilter, origin)) {
    case CGDSConvertor::ConvertResult::NoTopStructure:
        // Every library with a structure has a top one once reference loops are refused.
        std::cerr << input << ": the file holds no structure; nothing written\n";
        return 1;
    case CGDSConvertor::ConvertResult::CannotOpen: {
        // The main program reads this message on standard output; where that was closed,
        // it goes to standard error.
        const std::string message =
            "Can't open file: " + output + ": " + convertor.GetWriteErrorText() + '\n';
        (platform::WasClosedAtStart(STDOUT_FILENO) ? std::cerr : std::cout) << message;
        return 1;
    }
    case CGDSConvertor::ConvertResult::WriteFailed:
        std::cerr << output << ": the polygon text could not be written in full: "
                  << convertor.GetWriteErrorText() << "; nothing written\n";
        return 1;
    case CGDSConvertor::ConvertResult::NoPolygon:
        // An empty polygon text would read as a layout of nothing: the earlier one stays.
        std::cerr << input << ": the file holds no polygon (boundary, box or path)"
                  << (layerFilter == -1 ? "" : " on layer " + std::to_string(layerFilter))
                  << ": nothing written\n";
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

// The command line after the program name: the file name, then "-o" and "-l" in any
// order, each at most once and with the argument after it as its value, whatever that
// value looks like.
struct Arguments {
    std::string input;
    std::optional<std::string> output;
    std::optional<std::string> layer;
};

// The arguments, or nothing when one is neither an option nor a value, an option has no
// value or is given twice.
std::optional<Arguments> ReadArguments(int argc, char** argv) {
    Arguments arguments;
    arguments.input = argv[1];
    for (int i = 2; i < argc; i += 2) {
        const std::string option = argv[i];
        std::optional<std::string>* value = option == "-o"   ? &arguments.output
                                            : option == "-l" ? &arguments.layer
                                                             : nullptr;
        if (value == nullptr || value->has_value() || i + 1 == argc)
            return std::nullopt;
        *value = argv[i + 1];
    }
    return arguments;
}

// The whole run from the command line.
int Run(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage();
        return 0;
    }
    const std::optional<Arguments> arguments = ReadArguments(argc, argv);
    if (!arguments) {
        PrintUsage();
        return 1;
    }
    const std::string& input = arguments->input;
    long long layerFilter = -1;
    if (arguments->layer) {
        const std::optional<long long> layer = LayerNumber(*arguments->layer);
        if (!layer) {
            std::cerr << "-l " << *arguments->layer
                      << ": the layer number must be a whole number from 0 to 65535 "
                         "(-1: all layers); nothing converted\n";
            return 1;
        }
        layerFilter = *layer;
    }
    // An empty name is no name: the default one, which the program derives from the input's.
    const bool given = !arguments->output.value_or("").empty();
    const std::string output = given ? *arguments->output : input + ".txt";
    // An output that is the input, under another name or through a link, is refused.
    std::error_code notSameFile;
    if (std::filesystem::equivalent(input, output, notSameFile)) {
        std::cerr << output << ": this is the input file itself; it is not overwritten\n";
        return 1;
    }
    // A run that fails leaves an earlier file of the output's name as it was: the main
    // program moves that file aside itself before it runs this program.
    return Convert(input, output,
                   given ? platform::NameOrigin::Given : platform::NameOrigin::Derived,
                   layerFilter);
}

} // namespace

int main(int argc, char** argv) {
    return RUN_GUARDED([&] { return Run(argc, argv); },
                       [&](const std::string& reason) {
                           std::cerr << (argc > 1 ? argv[1] : "trovik")
                                     << ": cannot convert this file: " << reason << '\n';
                       });
}

// Writes its arguments (one per line), its current folder and its standard input into
// "started.txt" in its current folder.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv) {
    std::ofstream out("started.txt", std::ios::binary);
    for (int i = 1; i < argc; ++i)
        out << "arg:" << argv[i] << '\n';
    out << "folder:" << std::filesystem::current_path().string() << '\n';
    out << "stdin:" << std::string(std::istreambuf_iterator<char>(std::cin), {});
    return 3;
}

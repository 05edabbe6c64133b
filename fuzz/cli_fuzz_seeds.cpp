// Writes a few command lines of sinevane-render, arguments separated by NUL
// bytes, into the folder given as the argument, as the seed corpus of
// cli-fuzzer.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// Returns 2 for a wrong call and 1 if a file cannot be written. The folder must exist already, as
// opening a file does not create it.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // No line starts with a program name, because the fuzzer hands its first piece to the parser
    // as an argument. The lines mix separate, joined and "=" values.
    const std::vector<std::vector<std::string>> lines = {
        {"-o", "knot.png", "--a", "3", "--b=5", "--c", "7", "--smooth", "--grid"},
        {"--settings", "in.q3d", "--save-settings", "out.q3d", "--no-smooth", "--pen", "ring"},
        {"--sweep", "a=0:10", "--frames", "24", "-j", "2", "-o", "frames/k-%04d.png"},
        {"--sweep=steps=100:1000", "--fps", "30", "-oanim.webp", "--color", "0xFF8040"},
        {"--sweep", "b=1:2", "--fps", "50", "-o", "anim.gif", "--background", "none", "--size", "1600"},
        {"--random", "--seed", "42", "--sweep", "c=-1e3:1e3", "-o", "-"},
        {"--figure", "2", "-o", "same.bmp", "--save-settings", "./same.bmp"},
        {"--help"},
        {"--version", "--", "x"},
    };
    int n = 0;
    for (const auto& line : lines) {
        std::ofstream out(std::string(argv[1]) + "/line-" + std::to_string(n++), std::ios::binary);
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The NUL goes between arguments only; one at the end would be read as a further,
            // empty argument.
            if (i > 0) out.put('\0');
            out << line[i];
        }
        // A failed open keeps the stream in its failed state, so this check covers it too.
        if (!out) {
            std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}

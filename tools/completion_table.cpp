// Writes sinevane-render's options for the shells' completion into the file
// named first, at build time, so the completion cannot fall behind the line.
#include <fstream>
#include <iostream>

#include "tools/render_options.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: sinevane-completion-table FILE\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << sinevane::CompletionTable();
    out.close();
    if (!out) {
        std::cerr << "sinevane-completion-table: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}

// The help page's key list, written from the window's key table when the
// program is built: help-keys OUT writes one table row per key into OUT, the
// part the page takes at its line "<!-- generated: window-keys -->".
#include <fstream>
#include <iostream>
#include <string>

#include "app/window_keys.h"

namespace {

std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

std::string Rows()
{
    std::string rows;
    for (const sinevane::WindowKey& key : sinevane::WindowKeys()) {
        std::string keys;
        for (const char* k : key.Keys) {
            if (!k) continue;
            keys += (keys.empty() ? "" : ", ") + std::string("<kbd>") + Escaped(k) + "</kbd>";
        }
        rows += "<tr><td>" + keys + "</td><td>" + Escaped(key.Does) + "</td></tr>\n";
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: help-keys OUT\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << Rows();
    out.close();
    if (!out) {
        std::cerr << "help-keys: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}

// Fills in the help page's key list from the window's key table when the
// program is built: help-keys IN OUT copies the page IN to OUT with the line
// that holds the marker replaced by one table row per key.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "window_keys.h"

namespace {

constexpr const char* Marker = "<!-- window keys -->";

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

std::string Rows(const std::string& indent)
{
    std::string rows;
    for (const sinevane::WindowKey& key : sinevane::WindowKeys()) {
        std::string keys;
        for (const char* k : key.Keys) {
            if (!k) continue;
            keys += (keys.empty() ? "" : ", ") + std::string("<kbd>") + Escaped(k) + "</kbd>";
        }
        rows += indent + "<tr><td>" + keys + "</td><td>" + Escaped(key.Does) + "</td></tr>\n";
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: help-keys IN OUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "help-keys: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream page;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(Marker);
        if (at == std::string::npos) {
            page << line << '\n';
        } else {
            page << Rows(line.substr(0, at));
            found = true;
        }
    }
    if (!found) {
        std::cerr << "help-keys: " << argv[1] << " has no " << Marker << " line\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page.str();
    out.close();
    if (!out) {
        std::cerr << "help-keys: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}

#include "option_values.h"

#include "value_readers.h"

namespace sinevane {

Background ParseBackground(const std::string& text)
{
    if (text == "white") return Background::Opaque;
    if (text == "none") return Background::Transparent;
    throw UsageError("--background takes white or none, not " + Quoted(text));
}

} // namespace sinevane

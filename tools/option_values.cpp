/*
 * Turns the text after an option into a typed value, or throws a UsageError that names the option,
 * what it takes and the text it got. The readers keep no state and do not call each other. Words
 * are compared exactly, so White is refused where white is taken.
 */
#include "tools/option_values.h"

#include "core/value_readers.h"

#include "export/mesh_output.h"

namespace sinevane {

Background ParseBackground(const std::string& text)
{
    if (text == "white") return Background::Opaque;
    if (text == "none") return Background::Transparent;
    throw UsageError("--background takes white or none, not " + Quoted(text));
}

double ParseMeshSize(const std::string& text)
{
    const std::optional<double> v = ParseReal(text);
    // Asked as "not within" rather than "below or above", so that a NaN, for which both
    // comparisons are false, would be refused too. Both ends of the range are allowed.
    if (!v || !(*v >= MinMeshSize && *v <= MaxMeshSize)) {
        throw UsageError("--mesh-size takes millimetres from " + CoefficientText(float(MinMeshSize)) + " to " +
                         CoefficientText(float(MaxMeshSize)) + ", not " + Quoted(text));
    }
    return *v;
}

double ParseStrokeWidth(const std::string& text)
{
    const std::optional<double> v = ParseReal(text);
    if (!v || !(*v >= MinStrokeWidth && *v <= MaxStrokeWidth)) {
        throw UsageError("--stroke-width takes a number of pixels from " + CoefficientText(float(MinStrokeWidth)) +
                         " to " + CoefficientText(float(MaxStrokeWidth)) + ", not " + Quoted(text));
    }
    return *v;
}

MeshBase ParseMeshBase(const std::string& text)
{
    if (text == "flat") return MeshBase::Flat;
    if (text == "none") return MeshBase::None;
    throw UsageError("--mesh-base takes flat or none, not " + Quoted(text));
}

HiddenLines ParseHidden(const std::string& text)
{
    if (text == "remove") return HiddenLines::Remove;
    if (text == "keep") return HiddenLines::Keep;
    throw UsageError("--hidden takes remove or keep, not " + Quoted(text));
}

} // namespace sinevane

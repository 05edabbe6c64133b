#pragma once
// The tests' way into the window: its components and the state it keeps to
// itself, which no class of the program reaches from outside. test::Parts(form)
// is every component as the layout names it.

#include <cstdint>
#include <memory>

#include "app/main_window.h"

namespace sinevane::test {

class WindowProbe {
public:
    static WindowParts& Parts(TForm1& form) { return form; }
    static const WindowParts& Parts(const TForm1& form) { return form; }
    static DrawingSettings& Settings(TForm1& form) { return form.Settings; }
    static const DrawingSettings& Settings(const TForm1& form) { return form.Settings; }
    static SettingsHistory& History(TForm1& form) { return form.History; }
    static ValueStepping& Stepping(TForm1& form) { return form.Stepping; }
    static uint8_t& HoverTool(TForm1& form) { return form.HoverTool; }
};

inline WindowParts& Parts(TForm1& form) { return WindowProbe::Parts(form); }
inline const WindowParts& Parts(const TForm1& form) { return WindowProbe::Parts(form); }
inline WindowParts& Parts(const std::unique_ptr<TForm1>& form) { return WindowProbe::Parts(*form); }
inline DrawingSettings& SettingsOf(TForm1& form) { return WindowProbe::Settings(form); }
inline const DrawingSettings& SettingsOf(const TForm1& form) { return WindowProbe::Settings(form); }
inline DrawingSettings& SettingsOf(const std::unique_ptr<TForm1>& form) { return WindowProbe::Settings(*form); }
inline SettingsHistory& HistoryOf(const std::unique_ptr<TForm1>& form) { return WindowProbe::History(*form); }
inline ValueStepping& SteppingOf(const std::unique_ptr<TForm1>& form) { return WindowProbe::Stepping(*form); }
inline uint8_t& HoverToolOf(const std::unique_ptr<TForm1>& form) { return WindowProbe::HoverTool(*form); }

} // namespace sinevane::test

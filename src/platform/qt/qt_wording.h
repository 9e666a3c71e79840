// The terminal texts in the user's language through Qt's translations
// (hinatama_<language>.qm, built from translations/*.ts and carried in the
// program), chosen by Qt's default locale when the first text is asked for:
// the system's, as Qt reads it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). Works before the application object exists, so the
// help and the usage line speak it too.
#pragma once

#include <QLocale>
#include <QTranslator>

#include <mutex>
#include <optional>

#include "runtime/wording.h"

namespace hinatama {

class QtWording final : public Wording {
public:
    // The texts of the locale's language, English where none are found;
    // loaded when first asked for (most starts print nothing), from any
    // thread.
    std::string translate(const char* english) const override;

private:
    void load() const;

    mutable std::once_flag once_;
    mutable std::optional<QTranslator> texts_;
    mutable bool loaded_ = false;
};

}  // namespace hinatama

// The terminal texts in the user's language through Qt's translations
// (hinatama_<language>.qm, built from translations/*.ts and carried in the
// program), chosen by the locale as Qt reads it (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG). Works before the application object exists, so the
// help and the usage line speak it too.
#pragma once

#include <QLocale>
#include <QTranslator>

#include "runtime/wording.h"

namespace hinatama {

class QtWording final : public Wording {
public:
    // Loads the texts of the locale's language; English where none are found.
    explicit QtWording(const QLocale& locale = QLocale());
    std::string translate(const char* english) const override;
    bool loaded() const { return loaded_; }

private:
    QTranslator texts_;
    bool loaded_ = false;
};

}  // namespace hinatama

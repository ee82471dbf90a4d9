// The studio's tests in a language of their choosing: its catalogue installed while a Language lives.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QString>
#include <QTranslator>

// The catalogue of a language installed while it lives.
class Language {
public:
    explicit Language(const QString& locale) {
        loaded_ = translator_.load(QLocale(locale), QStringLiteral("voxtrope_studio"), QStringLiteral("_"),
                                   QStringLiteral(":/i18n"));
        if (loaded_) QApplication::installTranslator(&translator_);
    }
    ~Language() { QApplication::removeTranslator(&translator_); }
    bool loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

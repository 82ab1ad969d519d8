// SPDX-License-Identifier: MIT
#pragma once
// The settings file "Sorvane.XML" of the settings folder: one section per window
// ("fmMain.PropSaver", "fmExportToText.PropSaver", ...), each a list of named string properties.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Sorvane>
//     <Section name="fmMain.PropSaver">
//       <Property name="MethPath">/data/VOCPAH.M</Property>
//     </Section>
//   </Sorvane>
//
// Sections and properties this program does not know (written by another version, or by a
// dialog that is not open) are kept as read and written back on save, in their order.  A file
// that cannot be read or parsed leaves the store empty (every value then takes its default)
// and is not touched until save() is called, which only the main window does, on its normal
// close; the dialogs save their sections with saveUnlessDamaged(), which leaves such a file as
// it is (their values stay in the store and go out with the main window's save).
// save() writes the whole file through the core's atomic replace: the old file or the new one,
// never half a file.
#include <QList>
#include <QPair>
#include <QString>

namespace sorvane::ui {

class SettingsStore {
  public:
    // "Sorvane.XML" in the core's settings folder (platform::SettingsFolder()).
    static QString defaultPath();

    // Reads `path`.  A missing file is the first start: true, an empty store.  An empty, damaged,
    // oversized or unreadable file: false, an empty store, and *error names the file and what is
    // wrong.  Either way path() is `path` afterwards, so that save() writes there.
    bool load(const QString& path, QString* error = nullptr);
    const QString& path() const { return path_; }

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // "true"/"1" and "false"/"0" (case ignored); anything else gives `def`.
    bool boolValue(const QString& section, const QString& key, bool def) const;
    void setBool(const QString& section, const QString& key, bool value);
    // A decimal integer; anything else gives `def`.
    int intValue(const QString& section, const QString& key, int def) const;
    void setInt(const QString& section, const QString& key, int value);

    QList<QString> sections() const;
    QList<QString> keys(const QString& section) const;

    // The document as save() writes it (UTF-8 XML).
    QByteArray toXml() const;
    // Creates the folder when missing and replaces the file in one step.  False with *error
    // naming the file when that fails; the old file then stays as it was.
    bool save(QString* error = nullptr) const;
    // save(), unless the file was damaged at load and not saved since: then nothing is written
    // and the answer is true.
    bool saveUnlessDamaged(QString* error = nullptr) const;
    // The last load() found the file damaged (empty, unparsable, oversized, unreadable) and no
    // save() has replaced it since.
    bool damaged() const { return damaged_; }

    // Files larger than this are refused as damaged rather than read.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

  private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> properties;
    };
    const Section* findSection(const QString& name) const;
    Section& sectionFor(const QString& name);
    bool parse(const QByteArray& bytes, QString* error);

    QString path_;
    QList<Section> sections_;
    mutable bool damaged_ = false;
};

} // namespace sorvane::ui

// SPDX-License-Identifier: MIT
#include "ui/settings/SettingsStore.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace sorvane::ui {

namespace {
// Keeps the settings in memory as an ordered list of named sections, each an ordered list of
// string pairs, and moves them to and from XML. load() fills the list through parse(), the typed
// getters and setters all go through value() and setValue(), and save() writes what toXml()
// builds. The path and the damaged flag set by load() steer the later saves, so load() has to come
// first: without a path save() fails. These four names are shared by the reader and the writer,
// which keeps both sides of the format in step.
const QString kRoot = QStringLiteral("Sorvane");
const QString kSection = QStringLiteral("Section");
const QString kProperty = QStringLiteral("Property");
const QString kName = QStringLiteral("name");

// Callers may pass a null error pointer when they only want the result.
void setError(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
}
} // namespace

QString SettingsStore::defaultPath() {
    return QString::fromStdString(platform::SettingsFolder()) + QStringLiteral("Sorvane.XML");
}

bool SettingsStore::load(const QString& path, QString* error) {
    // The path is stored before anything can fail, so a later save() knows its target even after a
    // failed load. Sections and the flag are reset too, so nothing of a previously loaded file
    // remains.
    path_ = path;
    sections_.clear();
    damaged_ = false;
    QFile file(path);
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
        damaged_ = true;
        return false;
    }
    // The size is checked before readAll(), so an oversized file is never brought into memory.
    if (file.size() > kMaxFileBytes) {
        setError(error, QStringLiteral("%1: %2 bytes, more than a settings file can hold")
                            .arg(path)
                            .arg(file.size()));
        damaged_ = true;
        return false;
    }
    const QByteArray bytes = file.readAll();
    QString parseError;
    if (!parse(bytes, &parseError)) {
        // parse() adds sections as it goes, so an error late in the file leaves the earlier ones
        // behind. They are dropped here, so that a damaged file never yields half its settings.
        sections_.clear();
        setError(error, QStringLiteral("%1: %2").arg(path, parseError));
        damaged_ = true;
        return false;
    }
    return true;
}

bool SettingsStore::parse(const QByteArray& bytes, QString* error) {
    // Whitespace alone counts as empty too and gets a plainer message than the XML reader would
    // give.
    if (bytes.trimmed().isEmpty()) {
        *error = QStringLiteral("the file is empty");
        return false;
    }
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != kRoot) {
        *error = xml.hasError() ? xml.errorString()
                                : QStringLiteral("the root element is not <Sorvane>");
        if (xml.hasError()) {
            *error = QStringLiteral("line %1, column %2: %3")
                         .arg(xml.lineNumber())
                         .arg(xml.columnNumber())
                         .arg(xml.errorString());
        }
        return false;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != kSection) {
            // Skipping moves past the whole foreign element; otherwise the next
            // readNextStartElement() would step into its children. What is skipped is not stored,
            // so a save does not write it.
            xml.skipCurrentElement();
            continue;
        }
        // A section name that occurs twice in the file is merged into one entry. The reference
        // stays valid through the inner loop because nothing is added to sections_ there.
        Section& section = sectionFor(xml.attributes().value(kName).toString());
        while (xml.readNextStartElement()) {
            if (xml.name() != kProperty) {
                xml.skipCurrentElement();
                continue;
            }
            const QString key = xml.attributes().value(kName).toString();
            // Reads up to the closing tag of the property, which leaves the reader in place for
            // the next sibling. Nested elements are ignored and only the property's own text is
            // taken.
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
            section.properties.append({key, text});
        }
    }
    // Anything after the root element must still be well-formed.
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
    }
    // Also catches errors inside the loops above: readNextStartElement() returns false both at the
    // end of an element and on malformed XML, so the loops alone cannot tell the two apart.
    if (xml.hasError()) {
        *error = QStringLiteral("line %1, column %2: %3")
                     .arg(xml.lineNumber())
                     .arg(xml.columnNumber())
                     .arg(xml.errorString());
        return false;
    }
    return true;
}

const SettingsStore::Section* SettingsStore::findSection(const QString& name) const {
    for (const Section& s : sections_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

// Finds the section or appends an empty one, which keeps section names unique. The returned
// reference is good only until the next section is added, since appending may move the list's
// storage.
SettingsStore::Section& SettingsStore::sectionFor(const QString& name) {
    for (Section& s : sections_) {
        if (s.name == name) {
            return s;
        }
    }
    sections_.append({name, {}});
    return sections_.last();
}

bool SettingsStore::contains(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s) {
        return false;
    }
    for (const auto& p : s->properties) {
        if (p.first == key) {
            return true;
        }
    }
    return false;
}

QString SettingsStore::value(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = findSection(section)) {
        // A repeated key: the last one read wins, as when the file is written again.
        for (auto it = s->properties.crbegin(); it != s->properties.crend(); ++it) {
            if (it->first == key) {
                return it->second;
            }
        }
    }
    return def;
}

// Overwrites the first entry with this key, so it keeps its place in the file, and erases any
// repeats. With a=1, b=2, a=3, setting a to 9 leaves a=9, b=2. The repeats must go because value()
// searches from the end and would otherwise still return 3.
void SettingsStore::setValue(const QString& section, const QString& key, const QString& value) {
    Section& s = sectionFor(section);
    bool set = false;
    for (auto it = s.properties.begin(); it != s.properties.end();) {
        if (it->first != key) {
            ++it;
        } else if (!set) {
            it->second = value;
            set = true;
            ++it;
        } else {
            it = s.properties.erase(it);
        }
    }
    if (!set) {
        s.properties.append({key, value});
    }
}

bool SettingsStore::boolValue(const QString& section, const QString& key, bool def) const {
    // A missing key reads as an empty string, which matches none of the accepted words and so ends
    // in the default.
    const QString text = value(section, key).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        return false;
    }
    return def;
}

void SettingsStore::setBool(const QString& section, const QString& key, bool value) {
    setValue(section, key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

int SettingsStore::intValue(const QString& section, const QString& key, int def) const {
    bool ok = false;
    // toInt() reports failure for empty text, trailing characters and numbers outside the range of
    // int; all of these give the default.
    const int n = value(section, key).trimmed().toInt(&ok);
    return ok ? n : def;
}

void SettingsStore::setInt(const QString& section, const QString& key, int value) {
    setValue(section, key, QString::number(value));
}

QList<QString> SettingsStore::sections() const {
    QList<QString> names;
    for (const Section& s : sections_) {
        names.append(s.name);
    }
    return names;
}

// Lists each key once, at the position of its first occurrence; an unknown section gives an empty
// list.
QList<QString> SettingsStore::keys(const QString& section) const {
    QList<QString> names;
    if (const Section* s = findSection(section)) {
        for (const auto& p : s->properties) {
            if (!names.contains(p.first)) {
                names.append(p.first);
            }
        }
    }
    return names;
}

QByteArray SettingsStore::toXml() const {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    for (const Section& s : sections_) {
        xml.writeStartElement(kSection);
        xml.writeAttribute(kName, s.name);
        // Going through keys() and value() collapses repeats on writing: a=1, b=2, a=3 becomes
        // a=3, b=2. Looking the section up by name is sound because sectionFor() never creates two
        // with the same name.
        for (const QString& key : keys(s.name)) {
            xml.writeStartElement(kProperty);
            xml.writeAttribute(kName, key);
            xml.writeCharacters(value(s.name, key));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool SettingsStore::save(QString* error) const {
    if (path_.isEmpty()) {
        setError(error, QStringLiteral("no settings file was named"));
        return false;
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        setError(error, QStringLiteral("%1: the folder %2 cannot be created").arg(path_, folder));
        return false;
    }
    const QByteArray bytes = toXml();
    try {
        platform::WriteFileAtomically(path_.toStdString(),
                                      std::string_view(bytes.constData(), bytes.size()));
    } catch (const std::exception& e) {
        // The writer's message names the file already.
        setError(error, QString::fromStdString(e.what()));
        return false;
    }
    // Cleared only after the write has succeeded, so a failed save leaves a damaged file protected
    // from saveUnlessDamaged(). The flag is mutable because save() is const.
    damaged_ = false;
    return true;
}

bool SettingsStore::saveUnlessDamaged(QString* error) const {
    return damaged_ || save(error);
}

} // namespace sorvane::ui

/*
 * Maps registry-style key paths onto INI files and works on their values through QSettings.
 * Operations on a key first have parse turn the path into a Location under the scope's directory,
 * then reject unsuitable levels, and only then touch the file. Names are escaped on the way in and
 * unescaped when listed, so a slash inside a name is not taken for a group separator. Setting or
 * removing a value ends with a sync whose status becomes the result. The directory overrides are
 * static and so shared by all store objects.
 */
#include "platform/core/CSettingsStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

std::string CSettingsStore::s_directories[2];

namespace {

// Where one key lives.
struct Location
{
    int level = 0;       // number of path pieces ("Software" is 1)
    QString baseDir;     // the scope's directory
    QString companyDir;  // <base>/<company>
    QString file;        // the INI file holding the key's values
    QString group;       // the key's group inside the file ("" for its top)
};

// '%' and '/' cannot stand in a QSettings key or a file name, so they are
// written as %25 and %2F; "." and ".." would name directories.
QString escapePiece(const std::string& piece)
{
    QString out;
    // Pieces from parse hold no backslash, as it is the separator there; that branch serves value
    // names, which arrive through valueKey.
    for (QChar c : QString::fromUtf8(piece.data(), qsizetype(piece.size()))) {
        // Escaping '%' itself keeps decoding unambiguous: the name a%2Fb is stored as a%252Fb and
        // cannot collide with a/b, stored as a%2Fb.
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    // Only these two whole names change; v1.2 keeps its dot.
    if (out == QStringLiteral(".") || out == QStringLiteral(".."))
        out.replace(u'.', QStringLiteral("%2E"));
    return out;
}

QString unescapePiece(const QString& piece)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(piece.toUtf8()));
}

// Value names may be empty (a key's default value); a lone '%' cannot come
// out of escaping, so it stands for the empty name.
QString valueKey(const std::string& name) { return name.empty() ? QStringLiteral("%") : escapePiece(name); }

std::string valueName(const QString& key)
{
    return key == QStringLiteral("%") ? std::string() : unescapePiece(key).toStdString();
}

// Software\Co\App\view\font gives level 5, the file Co/App.ini below the base directory and the
// group view/font. Failure is decided before where is filled in, so a false result leaves it
// untouched.
bool parse(const std::string& keyPath, const std::string& baseDir, Location& where)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = keyPath.find('\\', start);
        pieces.push_back(keyPath.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Leading, trailing and doubled backslashes each leave an empty piece, and so does an empty
    // path. The loop above stores at least one piece, so pieces[0] is valid below.
    for (const std::string& piece : pieces)
        if (piece.empty())
            return false;
    if (QString::fromStdString(pieces[0]).compare(QStringLiteral("Software"), Qt::CaseInsensitive) != 0)
        return false;
    where.level = int(pieces.size());
    where.baseDir = QString::fromStdString(baseDir);
    // Level 1 leaves companyDir and file empty, which is why operations on values insist on level
    // 2 or deeper.
    if (where.level >= 2)
        where.companyDir = where.baseDir + u'/' + escapePiece(pieces[1]);
    if (where.level == 2)
        where.file = where.companyDir + QStringLiteral(".ini");
    if (where.level >= 3)
        where.file = where.companyDir + u'/' + escapePiece(pieces[2]) + QStringLiteral(".ini");
    // Stays empty at levels 2 and 3, whose values sit at the top of their file.
    QStringList groups;
    for (size_t i = 3; i < pieces.size(); ++i)
        groups << escapePiece(pieces[i]);
    where.group = groups.join(u'/');
    return true;
}

QString fullKey(const Location& where, const std::string& name)
{
    // An empty group must not contribute a slash: value x is plain x at product level, but
    // view/font/x in the group view/font.
    return where.group.isEmpty() ? valueKey(name) : where.group + u'/' + valueKey(name);
}

bool groupHasContent(QSettings& settings, const QString& group)
{
    // QSettings prefixes later calls with the open group, so it must be closed again before
    // returning.
    settings.beginGroup(group);
    const bool content = !settings.childKeys().isEmpty() || !settings.childGroups().isEmpty();
    settings.endGroup();
    return content;
}

bool exists(const Location& where)
{
    switch (where.level) {
    case 1:
        return QFileInfo(where.baseDir).isDir();
    case 2:
        // Either is enough: storing a product's value creates the directory without a company
        // file.
        return QFileInfo(where.companyDir).isDir() || QFileInfo::exists(where.file);
    case 3:
        return QFileInfo::exists(where.file);
    default:
        if (!QFileInfo::exists(where.file))
            return false;
        QSettings settings(where.file, QSettings::IniFormat);
        return groupHasContent(settings, where.group);
    }
}

// Text that is valid UTF-8 is stored as text; anything else as bytes, so
// every value reads back exactly.
QVariant toVariant(const std::string& value)
{
    const QByteArray bytes(value.data(), qsizetype(value.size()));
    const QString text = QString::fromUtf8(bytes);
    // Invalid bytes decode to replacement characters and fail this round trip: a lone 0xFF comes
    // back as the three bytes of U+FFFD.
    if (text.toUtf8() == bytes)
        return text;
    return bytes;
}

// Other variant types give false and leave text untouched. QSettings yields a string list, for
// instance, for an unquoted INI entry with commas.
bool toText(const QVariant& value, std::string& text)
{
    QByteArray bytes;
    if (value.typeId() == QMetaType::QString)
        bytes = value.toString().toUtf8();
    else if (value.typeId() == QMetaType::QByteArray)
        bytes = value.toByteArray();
    else
        return false;
    // Stored strings may carry a terminating zero of their own.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    text.assign(bytes.constData(), size_t(bytes.size()));
    return true;
}

bool synced(QSettings& settings)
{
    // Writes now instead of leaving it to the destructor, where a failure could no longer be
    // returned.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Clears a file's settings (so that cached copies are empty too) and deletes it.
bool deleteFile(const QString& file)
{
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.clear();
        settings.sync();
    }
    // An absent file counts as deleted; removing a company that has only a directory relies on
    // this.
    return !QFileInfo::exists(file) || QFile::remove(file);
}

} // namespace

void CSettingsStore::SetDirectory(Scope scope, const std::string& directory)
{
    // GetDirectory must use the same mapping: 1 for the system scope, 0 for the user scope.
    s_directories[scope == systemScope ? 1 : 0] = directory;
}

std::string CSettingsStore::GetDirectory(Scope scope)
{
    const std::string& chosen = s_directories[scope == systemScope ? 1 : 0];
    if (!chosen.empty())
        return chosen;
    if (scope == systemScope) {
        // Only the first listed directory is used: /a:/b gives /a. An unset or empty variable
        // falls back to /etc/xdg.
        const QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
        return dirs.isEmpty() ? std::string("/etc/xdg") : dirs.first().toStdString();
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

bool CSettingsStore::KeyExists(const std::string& keyPath) const
{
    Location where;
    return parse(keyPath, GetDirectory(m_scope), where) && exists(where);
}

bool CSettingsStore::SetValue(const std::string& keyPath, const std::string& name,
                              const std::string& value, bool createKey)
{
    Location where;
    if (!parse(keyPath, GetDirectory(m_scope), where) || where.level < 2)
        return false;
    if (!createKey && !exists(where))
        return false;
    // Comes after the checks, so a refused call leaves no new directories. For a product this
    // creates the company directory, for a company the base directory.
    if (!QDir().mkpath(QFileInfo(where.file).absolutePath()))
        return false;
    QSettings settings(where.file, QSettings::IniFormat);
    settings.setValue(fullKey(where, name), toVariant(value));
    return synced(settings);
}

bool CSettingsStore::GetValue(const std::string& keyPath, const std::string& name,
                              std::string& value) const
{
    Location where;
    if (!parse(keyPath, GetDirectory(m_scope), where) || where.level < 2 ||
        !QFileInfo::exists(where.file))
        return false;
    QSettings settings(where.file, QSettings::IniFormat);
    const QString key = fullKey(where, name);
    // The contains test tells a missing value from one stored as empty text; value is assigned
    // only on success.
    return settings.contains(key) && toText(settings.value(key), value);
}

bool CSettingsStore::RemoveValue(const std::string& keyPath, const std::string& name)
{
    Location where;
    if (!parse(keyPath, GetDirectory(m_scope), where) || where.level < 2 ||
        !QFileInfo::exists(where.file))
        return false;
    QSettings settings(where.file, QSettings::IniFormat);
    const QString key = fullKey(where, name);
    if (!settings.contains(key))
        return false;
    // QSettings removes a sub-key of the same name with the value; keep it.
    QList<std::pair<QString, QVariant>> subKey;
    // Must be collected before the removal. For the key view/font, the added slash matches
    // view/font/size but not view/fontsize.
    for (const QString& inner : settings.allKeys())
        if (inner.startsWith(key + u'/'))
            subKey.append({inner, settings.value(inner)});
    settings.remove(key);
    for (const auto& [inner, innerValue] : subKey)
        settings.setValue(inner, innerValue);
    return synced(settings);
}

bool CSettingsStore::RemoveKey(const std::string& keyPath)
{
    Location where;
    if (!parse(keyPath, GetDirectory(m_scope), where) || where.level < 2 || !exists(where))
        return false;
    if (where.level == 2) {
        const QDir company(where.companyDir);
        // Product files in the directory are the company's sub-keys, so anything found there,
        // hidden entries included, blocks the removal.
        if (company.exists() && !company.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            return false;
        // The directory goes only once the values file is gone; one that never existed is no
        // failure.
        return deleteFile(where.file) && (!company.exists() || QDir().rmdir(where.companyDir));
    }
    QSettings settings(where.file, QSettings::IniFormat);
    if (where.level == 3) {
        // Groups in the product file are its sub-keys.
        if (!settings.childGroups().isEmpty())
            return false;
        return deleteFile(where.file);
    }
    settings.beginGroup(where.group);
    const bool hasSubKeys = !settings.childGroups().isEmpty();
    const QStringList values = settings.childKeys();
    // childKeys returns names relative to the group, and the removal below adds the prefix itself;
    // with the group still open it would be applied twice.
    settings.endGroup();
    if (hasSubKeys)
        return false;
    // Key by key, so that a value of the parent with this key's name stays.
    for (const QString& value : values)
        settings.remove(where.group + u'/' + value);
    return synced(settings);
}

bool CSettingsStore::ListValues(const std::string& keyPath, std::vector<std::string>& names) const
{
    Location where;
    if (!parse(keyPath, GetDirectory(m_scope), where) || where.level < 2 || !exists(where))
        return false;
    // A company with only a directory passes the existence check; its absent file reads as empty
    // settings, so the result is true with no names.
    QSettings settings(where.file, QSettings::IniFormat);
    settings.beginGroup(where.group);
    // Names are appended; whatever the vector already holds stays in front.
    for (const QString& key : settings.childKeys())
        names.push_back(valueName(key));
    return true;
}

bool CSettingsStore::ListStringValues(const std::string& keyPath,
                                      std::vector<std::pair<std::string, std::string>>& values) const
{
    Location where;
    if (!parse(keyPath, GetDirectory(m_scope), where) || where.level < 2 || !exists(where))
        return false;
    QSettings settings(where.file, QSettings::IniFormat);
    settings.beginGroup(where.group);
    for (const QString& key : settings.childKeys()) {
        std::string text;
        // Values that are neither text nor bytes are skipped, so this list can be shorter than the
        // one from ListValues.
        if (toText(settings.value(key), text))
            values.emplace_back(valueName(key), text);
    }
    return true;
}

/*
 * Shows a file open or save dialog and turns the user's choice into a path held as bytes. The
 * constructor parses the filter string, and DoModal then either hands the whole request to the
 * current modal driver or builds a QFileDialog from it. Both ways the answer is stored through
 * SetResultPath, and the getters for name, extension and title cut their result out of that one
 * stored path. Title, start folder and filter index must be set before DoModal.
 */
#include "platform/ui/CFileDialog.h"

#include "platform/core/QtText.h"
#include "platform/ui/CModalDriver.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalWidget.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <string>
#include <string_view>

namespace {

QString qs(const CString& text)
{
    return wavemill::detail::textFromBytes(text.GetString(), text.GetLength());
}

// What Qt shows now, as the bytes the library gave when it is unchanged.
CString cs(const QString& text, const CString& original = CString())
{
    const std::string bytes =
        wavemill::detail::textToBytes(text, std::string_view(original.GetString(), size_t(original.GetLength())));
    return CString(bytes.c_str());
}

// Blanks around a pattern and empty pieces are dropped: "*.txt; *.log;" gives "*.txt" and "*.log".
std::vector<CString> splitPatterns(const CString& text)
{
    std::vector<CString> out;
    for (const QString& part : qs(text).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            out.push_back(cs(pattern));
    }
    return out;
}

// Qt's form: "Description (*.a *.b)"; a description that already ends in a
// parenthesised pattern list is not given a second one.
QString qtFilter(const FileDialogFilter& filter)
{
    QStringList patterns;
    for (const CString& pattern : filter.patterns)
        patterns << qs(pattern);
    QString description = qs(filter.description).trimmed();
    // "Text (*.txt)" is cut to "Text" here, and the return line puts the patterns back once.
    if (description.endsWith(QLatin1Char(')'))) {
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open >= 0)
            description = description.left(open).trimmed();
    }
    if (description.isEmpty())
        description = patterns.join(QLatin1Char(' '));
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                         CWnd* parent)
    : m_open(openFileDialog),
      m_defaultExt(defaultExt),
      m_initialFileName(fileName),
      m_flags(flags),
      m_filters(ParseFilter(filter)),
      m_parent(parent)
{
    // ".txt" is kept as "txt", because SetResultPath puts in the dot itself.
    if (m_defaultExt.GetLength() > 0 && m_defaultExt[0] == '.')
        m_defaultExt = CString(m_defaultExt.GetString() + 1);
}

std::vector<FileDialogFilter> CFileDialog::ParseFilter(LPCTSTR filter)
{
    std::vector<FileDialogFilter> out;
    if (!filter)
        return out;
    const QStringList parts = wavemill::detail::textFromBytes(filter).split(QLatin1Char('|'));
    // "Text (*.txt)|*.txt||" splits into four parts, the last two empty: i = 0 gives the one
    // filter and i = 2 stops the loop. A last description with no pattern part after it is never
    // read.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break; // "||" ends the list
        FileDialogFilter entry;
        entry.description = cs(parts[i]);
        entry.patterns = splitPatterns(cs(parts[i + 1]));
        // A pair without a usable pattern is dropped, so m_nFilterIndex counts the filters kept,
        // not the pairs in the string.
        if (!entry.patterns.empty())
            out.push_back(std::move(entry));
    }
    return out;
}

void CFileDialog::SetResultPath(LPCTSTR path)
{
    m_path = path ? path : "";
    // m_path must be set first, since GetFileExt reads it. With "txt" as default, "/tmp/report"
    // becomes "/tmp/report.txt" and "/tmp/report.md" stays.
    if (m_path.GetLength() > 0 && m_defaultExt.GetLength() > 0 && GetFileExt().GetLength() == 0)
        m_path += CString(".") + m_defaultExt;
}

// The parts of the path are taken from its bytes, so a name that is not UTF-8
// comes back as it was.
CString CFileDialog::GetFileName() const
{
    const std::string_view path(m_path.GetString(), size_t(m_path.GetLength()));
    const size_t slash = path.rfind('/');
    return CString(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)).c_str());
}

// Searching the file name alone keeps a dot in a folder from counting: "/a.b/c" has no extension,
// "/a/x.tar.gz" has "gz".
CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const std::string_view text(name.GetString(), size_t(name.GetLength()));
    const size_t dot = text.rfind('.');
    return dot == std::string_view::npos ? CString() : CString(std::string(text.substr(dot + 1)).c_str());
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const std::string_view text(name.GetString(), size_t(name.GetLength()));
    const size_t dot = text.rfind('.');
    return CString(std::string(dot == std::string_view::npos ? text : text.substr(0, dot)).c_str());
}

INT_PTR CFileDialog::DoModal()
{
    // The last answer is cleared first, so a cancelled run leaves no old path behind.
    m_path = CString();
    if (CModalDriver* driver = CModalDriver::current()) {
        // A driver has to return true and also set a path with SetResultPath; either one alone
        // counts as cancel.
        if (!driver->fileDialog(*this) || m_path.GetLength() == 0) {
            m_path = CString();
            return IDCANCEL;
        }
        return IDOK;
    }

    QWidget* parent = modalOwnerWidget(m_parent);
    ModalWidget<QFileDialog> dialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(m_open ? ((m_flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile)
                              : QFileDialog::AnyFile);
    // Qt's option is the negative of the flag, hence the inversion.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(m_flags & OFN_OVERWRITEPROMPT));
    dialog->setWindowTitle(m_strTitle.GetLength() ? qs(m_strTitle)
                                                 : (m_open ? QStringLiteral("Open") : QStringLiteral("Save As")));
    dialog->setDirectory(m_strInitialDir.GetLength() ? qs(m_strInitialDir) : QDir::currentPath());
    if (m_defaultExt.GetLength())
        dialog->setDefaultSuffix(qs(m_defaultExt));
    QStringList filters;
    for (const FileDialogFilter& filter : m_filters)
        filters << qtFilter(filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        // The 1-based index is forced into range before use: with three filters, 0 selects the
        // first and 7 the third. The list must not be empty here, or the upper bound would fall
        // below the lower.
        const int index = std::clamp(m_nFilterIndex, 1, int(filters.size())) - 1;
        dialog->selectNameFilter(filters[index]);
    }
    if (m_initialFileName.GetLength())
        dialog->selectFile(qs(m_initialFileName));
    // The dialog pointer is tested after exec and before selectedFiles, as the widget may be gone
    // once the event loop ends.
    if (dialog->exec() != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty())
        return IDCANCEL;
    // A filter text that is not in the list gives -1, stored as 0; the next run clamps that to 1.
    m_nFilterIndex = int(filters.indexOf(dialog->selectedNameFilter())) + 1;
    // A folder or a name the user kept comes back as the bytes it was given.
    const QFileInfo chosen(dialog->selectedFiles().front());
    CString folder(m_strInitialDir);
    // QFileInfo::path() has no trailing slash, so "/home/a/" is cut to "/home/a" to be comparable
    // with it. The length test keeps the root "/" whole.
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder = CString(std::string(folder.GetString(), size_t(folder.GetLength() - 1)).c_str());
    CString path = cs(chosen.path(), folder);
    // For a file in the root the folder is already "/", and a second slash would be wrong.
    if (path.GetLength() == 0 || path[path.GetLength() - 1] != '/')
        path += "/";
    path += cs(chosen.fileName(), m_initialFileName);
    SetResultPath(path);
    return IDOK;
}

/*
 * Decides which names a saved picture may have and carries a rename out on disk and in the list.
 * checkNewName turns typed text into a file name or a problem with its message. renameSaved then
 * takes such a name, finds the record by its old one, checks both ends against the data folder,
 * asks before overwriting and moves the file before it changes the row. recordInFolder is the
 * shared test of whether a record's path and name agree.
 */
#include "saved_names.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <regex>

#include "platform/host.h"

namespace saved {

bool AllCharactersSpecial(const QString& text) {
    // regex_match tests the whole text, so a single letter or digit makes it false: "--" is
    // special, "-a-" is not.
    static const std::regex special("[^a-zA-Z0-9]+");
    return std::regex_match(text.toStdString(), special);
}

// The comparison is case-sensitive: "a.PNG" becomes "a.PNG.png".
QString withImageSuffix(const QString& name) {
    if (name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".jpg"))) return name;
    return name + QLatin1String(".png");
}

NameCheck checkNewName(const QString& typed) {
    NameCheck c;
    // Trims the ends and joins inner white space, so "  my   map " is judged and stored as "my
    // map", and blanks alone count as empty.
    QString text = typed.simplified();
    if (text.isEmpty()) {
        c.problem = NameProblem::Empty;
        c.message = QStringLiteral("Topology can not be saved without name.");
        return c;
    }
    // Counted before the suffix is added: 40 characters pass and can give a file name of 44.
    if (text.size() > 40) {
        c.problem = NameProblem::TooLong;
        c.message = QStringLiteral("Max length is 40 chanracter");
        return c;
    }
    if (AllCharactersSpecial(text)) {
        c.problem = NameProblem::AllSpecial;
        c.message = QStringLiteral("All the characters in the Image name are special");
        return c;
    }
    // The name becomes a file name in the data folder: nothing that leads
    // elsewhere or hides the file.
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.startsWith(QLatin1Char('.'))) {
        c.problem = NameProblem::NotAFileName;
        c.message = QStringLiteral("The name can not hold \"/\" or \"\\\" nor begin with \".\"");
        return c;
    }
    // "map.jpg" becomes "map" and then "map.png"; "map.png" stays as it is.
    text.remove(QLatin1String(".jpg"));
    if (!text.endsWith(QLatin1String(".png")) && !text.endsWith(QLatin1String(".jpg"))) text += QLatin1String(".png");
    c.fileName = text;
    return c;
}

bool recordInFolder(const ImageData& record, const QString& dataFolder) {
    const QString name = QString::fromStdString(record.name);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')) ||
        !name.endsWith(QLatin1String(".png")))
        return false;
    // Compared as text, so dataFolder must come without a trailing "/": the folder "/d" and the
    // name "a.png" match only "/d/a.png".
    return QString::fromStdString(record.path) == dataFolder + QLatin1Char('/') + name;
}

bool renameSaved(QList<ImageData>& list, const QString& newName, const std::string& oldName,
                 const QString& dataFolder, const RenameHooks& hooks) {
    qsizetype index = -1;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].name == oldName) {
            index = i;
            break;
        }
    // The first row with the old name is meant. A record whose picture is not in the folder is
    // refused before the disk is touched.
    if (index < 0 || !recordInFolder(list[index], dataFolder)) return false;
    const QString fileName = withImageSuffix(newName);
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.startsWith(QLatin1Char('.')))
        return false;
    const QString oldPath = QString::fromStdString(list[index].path);
    const QString newPath = dataFolder + QLatin1Char('/') + fileName;
    if (QFileInfo(newPath).absolutePath() != QDir(dataFolder).absolutePath()) return false;
    auto& host = platform::host();
    // Under an unchanged name the lstat below would find the picture itself, and a Yes would
    // delete it.
    if (oldPath != newPath) {
        struct stat st {};
        if (host.lstat(newPath.toStdString(), &st) == 0) {
            // Without a hook to ask, the answer is No.
            if (!hooks.askOverwrite || !hooks.askOverwrite(fileName)) return false;
            if (host.unlink(newPath.toStdString()) != 0) {
                qWarning("Rename failed. Unable to remove existing file path [%s]", qPrintable(newPath));
                return false;
            }
            for (qsizetype i = 0; i < list.size(); ++i)
                if (i != index && list[i].path == newPath.toStdString()) {
                    list.removeAt(i);
                    // Removing an earlier row moves this one up: with index 3 and row 1 removed,
                    // the record is now at 2. Without the step the wrong row would be renamed.
                    if (i < index) --index;
                    break;
                }
        }
        if (host.rename(oldPath.toStdString(), newPath.toStdString()) != 0) {
            qWarning("Rename failed from [%s] to [%s]", qPrintable(oldPath), qPrintable(newPath));
            return false;
        }
    }
    // Reached only when the file has its new name or never needed a move, so the row follows the
    // disk.
    list[index].name = fileName.toStdString();
    list[index].path = newPath.toStdString();
    return true;
}

}  // namespace saved

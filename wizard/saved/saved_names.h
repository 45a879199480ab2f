// The rules of saved topology names and records, apart from the widgets.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <string>

#include "ImageData.h"

namespace saved {

// Non-empty and no ASCII letter or digit (each byte of a non-ASCII
// character counts as special).
bool AllCharactersSpecial(const QString& text);

// ".png" appended unless the name ends with ".png" or ".jpg".
QString withImageSuffix(const QString& name);

enum class NameProblem { None, Empty, TooLong, AllSpecial, NotAFileName };

struct NameCheck {
    NameProblem problem = NameProblem::None;
    QString fileName;  // the name to store when problem is None
    QString message;   // the row's error text (Empty has a box instead)
};

// What the row does with the text typed as a new name.
NameCheck checkNewName(const QString& typed);

// A record names a picture of ours only when its path is the data folder,
// "/" and its own ".png" name; anything else counts as a missing picture.
bool recordInFolder(const ImageData& record, const QString& dataFolder);

struct RenameHooks {
    // The overwrite question; true for Yes.
    std::function<bool(const QString& fileName)> askOverwrite;
};

// Renames the picture of the record called `oldName` to `newName` inside
// the data folder and updates `list`. True when the list changed (the
// caller writes it and rebuilds the rows).
bool renameSaved(QList<ImageData>& list, const QString& newName, const std::string& oldName,
                 const QString& dataFolder, const RenameHooks& hooks);

}  // namespace saved

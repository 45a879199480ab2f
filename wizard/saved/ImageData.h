// One saved topology picture as the list file keeps it.
#pragma once

#include <string>

struct ImageData {
    std::string name;          // file name, also shown as the row's name
    std::string path;          // absolute path of the picture
    std::string modifiedDate;  // "yyyy-MM-dd_hh-mm-ss" of the save; a rename keeps it
};

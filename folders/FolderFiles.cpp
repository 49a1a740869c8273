#include "folders/FolderFiles.h"

#include "packet/ControlFile.h"

namespace folders {

std::string folderFileName(std::string_view folderName) {
    std::string name = packet::trimTrailingBlanks(folderName).substr(0, 8);
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return name + ".db";
}

}  // namespace folders

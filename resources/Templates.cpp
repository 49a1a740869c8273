#include "resources/Templates.h"

#include <array>

namespace resources {

const DialogTemplate* findTemplate(std::string_view name) {
    static constexpr std::array kAll{&kSetup,  &kSounds,  &kParuse,   &kInfo,     &kMessage, &kDatabase,
                                     &kSearch, &kResults, &kFileOpen, &kFileSave, &kInput};
    for (const DialogTemplate* t : kAll) {
        if (t->name == name) return t;
    }
    return nullptr;
}

}  // namespace resources

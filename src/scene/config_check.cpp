#include "scene/config_check.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>

#include "promotion/catalogue_text.h"
#include "scene/placeholder_assets.h"

namespace lumora {

ConfigCheckFacts GameConfigFacts() {
    // The stand-in art holds as many characters as the game's own sets, so these are the sizes
    // of the art every front-end deals with.
    return {kItemCharacters, kMonsterCharacters, &CheckCatalogue};
}

int CheckConfigFile(const std::string& path, std::ostream& out, std::ostream& err) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        err << "cannot open " << path << ": " << std::strerror(errno) << "\n";
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (file.bad()) {
        err << "cannot read " << path << "\n";
        return 2;
    }
    const ConfigProblems problems = CheckRemoteText(path, text, GameConfigFacts());
    for (const ConfigProblem& p : problems) out << p.Line() << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace lumora

/*
 * Rewrites file names before they are used. ExpandEnvPath replaces a leading $NAME or %NAME% with
 * that environment variable's value, and ExpandCircuitName replaces a circuit placeholder with the
 * current system's circuit name minus its trailing '_'. Both set *out to a new string only on
 * success and leave it null otherwise.
 */
#include "runtime/util/path_expansion.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/system/file_names_record.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {

constexpr std::string_view kFullCircuitPlaceholder = "${full_circuit_name}";
constexpr std::string_view kCircuitPlaceholder = "${circuit_name}";

const FileNames* CurrentFileNames() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->fileNames : nullptr;
}

// Generated models are named with a trailing '_' that data-file names leave out.
std::string_view WithoutModelSuffix(const char* name) {
    std::string_view view(name);
    if (!view.empty() && view.back() == '_') view.remove_suffix(1);
    return view;
}

}  // namespace

void ExpandEnvPath(const char* path, char** out) {
    if (out == nullptr) return;
    *out = nullptr;
    if (path == nullptr || (path[0] != '$' && path[0] != '%')) return;

    const std::size_t length = std::strlen(path);
    if (length > static_cast<std::size_t>(kEnvPathMax)) {
        VexFprintf(stderr, "Filename '%s' too long (exceeds %d characters).\n", path, kEnvPathMax);
        VexFprintf(stderr, "Unable to interpret environment variable.\n");
        return;
    }

    // Mixed separators: the name ends at the first separator of either kind.
    std::string rest(path + 1);
    // "$ROOT\a/b" would otherwise end its name at the '/' and look up "ROOT\a"; converted, the
    // name is "ROOT". Only the copy changes, and because it has the same length as path + 1, the
    // separator's position also holds in path.
    if (rest.find('\\') != std::string::npos && rest.find('/') != std::string::npos) {
        for (char& c : rest)
            if (c == '\\') c = '/';
    }
    std::size_t separator = rest.find('/');
    if (separator == std::string::npos) separator = rest.find('\\');

    std::string name = rest.substr(0, separator);
    // In the %NAME% form, the closing '%' before the separator is not part of the name.
    if (path[0] == '%' && !name.empty() && name.back() == '%') name.pop_back();

    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        VexFprintf(stderr, "Cannot interpret path of file %s. %s is not a known ", path, name.c_str());
        VexFprintf(stderr, "environment variable.\n");
        return;
    }

    // With ROOT set to /opt/run, "$ROOT\a/b" gives "/opt/run\a/b"; a path with no separator gives
    // the value alone.
    std::string expanded(value);
    // The remainder keeps the separators the caller wrote.
    if (separator != std::string::npos) expanded += path + 1 + separator;
    *out = NewString(expanded, "ExpandEnvPath");
}

int ExpandCircuitName(const char* text, char** out) {
    if (out == nullptr) return 0;
    *out = nullptr;
    if (text == nullptr) return 0;

    const std::string_view view(text);
    const FileNames* names = CurrentFileNames();

    // The full name is replaced only as a prefix, and a text that matches here is not searched for
    // the shorter placeholder.
    if (view.starts_with(kFullCircuitPlaceholder) && names != nullptr && names->fullCircuitName != nullptr) {
        std::string expanded(WithoutModelSuffix(names->fullCircuitName));
        expanded += view.substr(kFullCircuitPlaceholder.size());
        *out = NewString(expanded, "ExpandCircuitName");
        return *out != nullptr ? 1 : 0;
    }

    // Only the first ${circuit_name} is replaced, wherever it stands: with circuitName "pump_",
    // "data/${circuit_name}.tab" gives "data/pump.tab".
    const std::size_t at = view.find(kCircuitPlaceholder);
    if (at != std::string_view::npos && names != nullptr && names->circuitName != nullptr) {
        std::string expanded(view.substr(0, at));
        expanded += WithoutModelSuffix(names->circuitName);
        expanded += view.substr(at + kCircuitPlaceholder.size());
        *out = NewString(expanded, "ExpandCircuitName");
        return *out != nullptr ? 1 : 0;
    }
    // Returns 0 with a null *out when no placeholder matched or the system has no such name.
    return 0;
}

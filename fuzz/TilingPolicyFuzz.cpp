// The "policy" object of the settings file: strict reading, a round trip through its own JSON, and the
// decisions it then makes for windows of the apps and titles it names.
#include "FuzzInput.h"
#include "TilerCore/TilingPolicy.h"

using namespace brivola;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto policy = TilingPolicy::fromJson(fuzz::parsed(data, size));
    if (!policy) {
        return 0;
    }
    const auto again = TilingPolicy::fromJson(policy->toJson());
    fuzz::require(again && *again == *policy, "a policy survives its own JSON");

    WindowTraits window;
    window.isResizable = true;
    window.hasMinimizeButton = true;
    window.hasFullScreenButton = true;
    for (const std::string& app : policy->excludedApps) {
        window.app = app;
        window.title = "Untitled";
        fuzz::require(policy->decide(window).kind == TilingDecision::Kind::floating,
                      "a left-alone app floats");
    }
    TilingPolicy edited = *policy;
    for (const FloatRule& rule : policy->rules) {
        window.app = rule.app;
        window.title = rule.titlePrefix.value_or("") + " 2";
        fuzz::require(policy->decide(window).kind == TilingDecision::Kind::floating, "a matched rule floats");
        edited.addRule(window, true);
        edited.removeRule(rule);
    }
    return 0;
}

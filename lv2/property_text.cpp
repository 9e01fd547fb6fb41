/*
 * Writes the Turtle that declares the worker and a sample and a name property for every channel.
 * Both functions take the URIs from plugin_uri.h, so the declared and the described properties
 * match.
 */
#include "lv2/property_text.h"

#include "engine/capacities.h"
#include "lv2/plugin_uri.h"

#include <cstdint>

namespace tbx {

std::string lv2PropertyPluginLines() {
    std::string text = "    lv2:extensionData <http://lv2plug.in/ns/ext/worker#interface> ;\n"
                       "    lv2:optionalFeature <http://lv2plug.in/ns/ext/worker#schedule> ;\n"
                       "    <http://lv2plug.in/ns/ext/patch#writable>";
    // One object list: the first pair follows the predicate directly, later pairs follow a comma,
    // and the semicolon comes after the last.
    for (int32_t c = 0; c < kNumChannels; ++c)
        text += (c == 0 ? " <" : ",\n        <") + lv2SamplePropertyUri(c) + ">, <" +
                lv2NamePropertyUri(c) + ">";
    return text + " ;\n";
}

std::string lv2PropertyDescriptions() {
    std::string text;
    for (int32_t c = 0; c < kNumChannels; ++c) {
        const std::string number = std::to_string(c + 1);
        // The URI and the label both count from 1: channel 0 is sample_1 and "Channel 1 sample".
        text += "\n<" + lv2SamplePropertyUri(c) + ">\n    a lv2:Parameter ;\n" +
                "    rdfs:label \"Channel " + number + " sample\" ;\n" +
                "    rdfs:range atom:Path .\n";
        text += "\n<" + lv2NamePropertyUri(c) + ">\n    a lv2:Parameter ;\n" +
                "    rdfs:label \"Channel " + number + " name\" ;\n" +
                "    rdfs:range atom:String .\n";
    }
    return text;
}

} // namespace tbx

/*
 * Joins the two Turtle texts of the LV2 bundle: a short manifest that points to the binary and to
 * tamborix.ttl, and the full description of the plug-in. Pieces from other text functions are set
 * between fixed lines, so each must fit the punctuation around it.
 */
#include "lv2/bundle_text.h"

#include "engine/capacities.h"
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "lv2/port_text.h"
#include "lv2/property_text.h"
#include "lv2/state_bundle_text.h"
#include "lv2/ui_text.h"
#include "programs/plugin_identity.h"

#include <cstdint>

namespace tbx {
namespace {

// Turtle prefixes hold only within one document, so both texts begin with these. A prefix used in
// a joined piece must be declared in the same document; patch is not among them, so its Message is
// written out in full below.
constexpr char kPrefixes[] = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                             "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                             "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

} // namespace

// The full stop after seeAlso ends the plug-in's statement, so the UI text starts one of its own.
std::string lv2ManifestText() {
    return std::string(kPrefixes) + "<" + kLv2PluginUri + ">\n    a lv2:Plugin, doap:Project ;\n" +
           "    lv2:binary <" + kLv2BinaryName + "> ;\n    rdfs:seeAlso <tamborix.ttl> .\n" +
           lv2UiManifestText();
}

// The state and property lines stand inside the plug-in's statement and must leave it open for
// lv2:port. Port numbers come from the layout's constants, because a host connects ports by index
// and the text must agree with the code.
std::string lv2PluginText() {
    std::string text =
        std::string(kPrefixes) + "<" + kLv2PluginUri + ">\n" +
        "    a lv2:Plugin, lv2:InstrumentPlugin ;\n" + "    doap:name \"" + kPluginName + "\" ;\n" +
        "    doap:maintainer [ foaf:name \"" + kVendorName + "\" ] ;\n" +
        "    lv2:requiredFeature urid:map ;\n" + "    lv2:optionalFeature lv2:hardRTCapable ;\n" +
        lv2StateText() + lv2PropertyPluginLines() +
        "    lv2:port [\n"
        "        a lv2:InputPort, atom:AtomPort ;\n"
        "        atom:bufferType atom:Sequence ;\n"
        "        atom:supports midi:MidiEvent, <http://lv2plug.in/ns/ext/patch#Message> ;\n"
        "        lv2:designation lv2:control ;\n"
        "        lv2:index " +
        std::to_string(kLv2EventsPort) +
        " ;\n"
        "        lv2:symbol \"events\" ;\n"
        "        lv2:name \"Events\"\n"
        "    ], [\n"
        "        a lv2:OutputPort, atom:AtomPort ;\n"
        "        atom:bufferType atom:Sequence ;\n"
        "        atom:supports <http://lv2plug.in/ns/ext/patch#Message> ;\n"
        "        lv2:designation lv2:control ;\n"
        "        lv2:index " +
        std::to_string(kLv2NotifyPort) +
        " ;\n"
        "        lv2:symbol \"notify\" ;\n"
        "        lv2:name \"Notifications\"\n"
        "    ]";
    // text ends at a closing bracket without punctuation, so lv2PortsText must carry the port list
    // on from there. The full stop then closes the plug-in's statement, and the groups and
    // property descriptions follow as separate ones.
    return text + lv2PortsText() + " .\n" + lv2PortGroupsText() + lv2PropertyDescriptions();
}

} // namespace tbx

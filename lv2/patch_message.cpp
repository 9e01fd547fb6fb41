/*
 * Translates between LV2 patch atoms and the plug-in's own request type. PatchUris maps the
 * property URIs up front, so that readPatchRequest and writePatchSet work with integers and
 * allocate nothing. Reading checks type and size step by step and leaves the request at kNone
 * until it is understood; writing first makes sure that the whole event fits.
 */
#include "lv2/patch_message.h"

#include "lv2/plugin_uri.h"

#include <lv2/atom/util.h>

#include <algorithm>
#include <cstring>

namespace tbx {

PatchUris::PatchUris(const LV2_URID_Map& map) {
    for (int32_t c = 0; c < kNumChannels; ++c) {
        sample_[c] = map.map(map.handle, lv2SamplePropertyUri(c).c_str());
        name_[c] = map.map(map.handle, lv2NamePropertyUri(c).c_str());
    }
}

bool PatchUris::find(LV2_URID urid, PatchProperty& property, int16_t& channel) const {
    for (int32_t c = 0; c < kNumChannels; ++c) {
        if (urid == sample_[c] || urid == name_[c]) {
            property = urid == sample_[c] ? PatchProperty::kSample : PatchProperty::kName;
            channel = static_cast<int16_t>(c);
            return true;
        }
    }
    return false;
}

PatchRequest readPatchRequest(const LV2_Atom* atom, const Lv2Urids& urids, const PatchUris& uris) {
    PatchRequest request;
    // The size is checked before otype is read, since a shorter body would not hold it.
    if (atom->type != urids.atomObject || atom->size < sizeof(LV2_Atom_Object_Body)) return request;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
    if (object->body.otype != urids.patchSet && object->body.otype != urids.patchGet)
        return request;
    // lv2_atom_object_get fills in only the keys it finds, so a null afterwards means the key is
    // missing.
    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    lv2_atom_object_get(object, urids.patchProperty, &property, urids.patchValue, &value, 0);

    if (object->body.otype == urids.patchGet && property == nullptr) {
        request.kind = PatchRequest::kGetAll;
        return request;
    }
    if (property == nullptr || property->type != urids.atomUrid ||
        property->size < sizeof(LV2_URID))
        return request;
    PatchValue& v = request.value;
    if (!uris.find(reinterpret_cast<const LV2_Atom_URID*>(property)->body, v.property, v.channel))
        return request;
    if (object->body.otype == urids.patchGet) {
        request.kind = PatchRequest::kGetOne;
        return request;
    }

    const LV2_URID wanted =
        v.property == PatchProperty::kSample ? urids.atomPath : urids.atomString;
    if (value == nullptr || value->type != wanted) return request;
    // The body is a zero-terminated text; a host may leave the zero out.
    const auto* text = static_cast<const char*>(LV2_ATOM_BODY_CONST(value));
    // The four letters of kick give size 4 whether the body holds 5 bytes with the zero or 4
    // without it.
    const uint32_t size = static_cast<uint32_t>(std::find(text, text + value->size, '\0') - text);
    if (size > kLongestPatchText) {
        // A text of 1024 bytes still becomes a kSet, with no text and tooLong set, so that it is
        // not mistaken for a foreign event.
        v.tooLong = 1;
        v.size = 0;
    } else {
        std::memcpy(v.text, text, size);
        v.text[size] = '\0';
        v.size = size;
    }
    request.kind = PatchRequest::kSet;
    return request;
}

bool writePatchSet(LV2_Atom_Forge& forge, const Lv2Urids& urids, const PatchUris& uris,
                   PatchProperty property, int32_t channel, std::string_view text) {
    // The event's whole size, padded as the forge pads each atom.
    const uint32_t textAtom =
        lv2_atom_pad_size(sizeof(LV2_Atom) + static_cast<uint32_t>(text.size()) + 1);
    // An upper bound: for the text kick, 16 + 16 + 32 + 4 + 16 + 8 = 92 bytes are asked for and 72
    // written.
    const uint32_t needed = sizeof(LV2_Atom_Event) + sizeof(LV2_Atom_Object) +
                            2 * sizeof(LV2_Atom_Property_Body) + sizeof(LV2_Atom_URID) + textAtom +
                            8;
    // Tested before the first write, so that a refused value leaves no half-written object in the
    // sequence.
    if (forge.offset + needed > forge.size) return false;
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &frame, 0, urids.patchSet);
    lv2_atom_forge_key(&forge, urids.patchProperty);
    lv2_atom_forge_urid(&forge, uris.urid(property, channel));
    lv2_atom_forge_key(&forge, urids.patchValue);
    if (property == PatchProperty::kSample)
        lv2_atom_forge_path(&forge, text.data(), static_cast<uint32_t>(text.size()));
    else
        lv2_atom_forge_string(&forge, text.data(), static_cast<uint32_t>(text.size()));
    // The forge points at the local frame until this pop, so it must come before returning.
    lv2_atom_forge_pop(&forge, &frame);
    return true;
}

} // namespace tbx

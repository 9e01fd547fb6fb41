// The VST 2 binary interface as hosts and plug-ins exchange it: records, opcodes
// and flags. Plain C layout, no classes, so a host (our test host, the render
// tool) and the plug-in share this one header. The field offsets are checked by
// static_asserts below and by a test that loads a plug-in built by another team.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define TBX_VSTCALL __cdecl
#else
#define TBX_VSTCALL
#endif

struct AEffect;

using audioMasterCallback = intptr_t(TBX_VSTCALL*)(AEffect* effect, int32_t opcode, int32_t index,
                                                   intptr_t value, void* ptr, float opt);
using AEffectDispatcherProc = intptr_t(TBX_VSTCALL*)(AEffect* effect, int32_t opcode, int32_t index,
                                                     intptr_t value, void* ptr, float opt);
using AEffectProcessProc = void(TBX_VSTCALL*)(AEffect* effect, float** inputs, float** outputs,
                                              int32_t sampleFrames);
using AEffectProcessDoubleProc = void(TBX_VSTCALL*)(AEffect* effect, double** inputs,
                                                    double** outputs, int32_t sampleFrames);
using AEffectSetParameterProc = void(TBX_VSTCALL*)(AEffect* effect, int32_t index, float value);
using AEffectGetParameterProc = float(TBX_VSTCALL*)(AEffect* effect, int32_t index);

// Four-character codes are packed with the first character in the most significant byte.
constexpr int32_t vstFourCC(char a, char b, char c, char d) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr int32_t kEffectMagic = vstFourCC('V', 's', 't', 'P');

// The effect record a plug-in hands to its host. 192 bytes on 64-bit targets.
struct AEffect {
    int32_t magic;                        // kEffectMagic
    AEffectDispatcherProc dispatcher;     // host -> plug-in opcodes (eff*)
    AEffectProcessProc process;           // accumulating render, deprecated but still called
    AEffectSetParameterProc setParameter; // any host thread
    AEffectGetParameterProc getParameter; // any host thread
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;      // effFlags*
    intptr_t reserved1; // the host's own; our test host keeps its pointer here
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object; // the plug-in's own object
    void* user;   // free for the plug-in's user
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing; // may be null
    char future[56];
};

// Effect flags.
enum : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1, // deprecated
    effFlagsHasVu = 1 << 2,   // deprecated
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Host -> plug-in dispatcher opcodes: index, value, ptr, opt -> return.
enum : int32_t {
    effOpen = 0,            // -> 0
    effClose = 1,           // deletes the plug-in; the record is dead afterwards
    effSetProgram = 2,      // value: program number
    effGetProgram = 3,      // -> current program number
    effSetProgramName = 4,  // ptr: text, at most 23 characters
    effGetProgramName = 5,  // ptr: buffer of 24 bytes
    effGetParamLabel = 6,   // index; ptr: text buffer
    effGetParamDisplay = 7, // index; ptr: text buffer
    effGetParamName = 8,    // index; ptr: text buffer
    effGetVu = 9,           // deprecated
    effSetSampleRate = 10,  // opt: rate
    effSetBlockSize = 11,   // value: frames
    effMainsChanged = 12,   // value: 0 off (suspend), else on (resume)
    effEditGetRect = 13,    // ptr: ERect** to fill -> 1 when given
    effEditOpen = 14,       // ptr: parent window; value: host's display on X11 (or 0)
    effEditClose = 15,
    effEditIdle = 19,         // the host's GUI thread, about every 40 ms
    effIdentify = 22,         // deprecated
    effGetChunk = 23,         // ptr: void** -> size; only with effFlagsProgramChunks
    effSetChunk = 24,         // value: size; ptr: data
    effProcessEvents = 25,    // ptr: VstEvents*; audio thread, before the block
    effCanBeAutomated = 26,   // index -> 1 when automatable
    effString2Parameter = 27, // index; ptr: text
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29, // value: category; index: program; ptr: 24-byte buffer -> 1
    effCopyProgram = 30,           // index: destination -> 1
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33,  // index; ptr: VstPinProperties* -> 1 when filled
    effGetOutputProperties = 34, // index; ptr: VstPinProperties* -> 1 when filled
    effGetPlugCategory = 35,     // -> kPlugCateg*
    effSetBypass = 44,           // value: on/off -> 1 when supported
    effGetEffectName = 45,       // ptr: 32-byte buffer -> 1
    effGetVendorString = 47,     // ptr: 64-byte buffer -> 1
    effGetProductString = 48,    // ptr: 64-byte buffer -> 1
    effGetVendorVersion = 49,    // -> version
    effVendorSpecific = 50,
    effCanDo = 51, // ptr: text -> 1 yes, -1 no, 0 don't know
    effGetTailSize = 52,
    effIdle = 53,
    effGetParameterProperties = 56, // index; ptr: VstParameterProperties* -> 1 when filled
    effKeysRequired = 57,
    effGetVstVersion = 58, // -> version of the interface the plug-in speaks
    effEditKeyDown = 59,   // index: character; value: virtual key; opt: modifiers -> 1 if used
    effEditKeyUp = 60,     // as effEditKeyDown
};

// The virtual keys of effEditKeyDown's value (0: the key is its character).
enum : int32_t {
    VKEY_BACK = 1,
    VKEY_TAB = 2,
    VKEY_RETURN = 4,
    VKEY_ESCAPE = 6,
    VKEY_END = 9,
    VKEY_HOME = 10,
    VKEY_LEFT = 11,
    VKEY_RIGHT = 13,
    VKEY_ENTER = 19,
    VKEY_DELETE = 22,
};

// The modifier bits of effEditKeyDown's opt.
enum : int32_t {
    MODIFIER_SHIFT = 1,
    MODIFIER_ALTERNATE = 2,
    MODIFIER_COMMAND = 4,
    MODIFIER_CONTROL = 8,
};

// Plug-in -> host callback opcodes.
enum : int32_t {
    audioMasterAutomate = 0, // index: parameter; opt: value
    audioMasterVersion = 1,  // -> host's interface version (0: too old)
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterWantMidi = 6, // value: filter, 1 wants MIDI, 0 none
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15, // index: width; value: height
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

enum : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

// Text buffer sizes the interface promises, terminator included.
enum : int32_t {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
};

enum : int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// One event of an event list; the payload depends on type. 32 bytes.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames; // frame offset within the coming block
    int32_t flags;
    char data[16];
};

struct VstMidiEvent {
    int32_t type; // kVstMidiType
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4]; // status, data 1, data 2, 0
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// The host declares as many event pointers as it sends; two are the minimum.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};

enum : int32_t {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties {
    char label[64];
    int32_t flags; // kVstPin*
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

// The flags of VstParameterProperties: which of its fields the plug-in filled in.
enum : int32_t {
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1, // minInteger, maxInteger
    kVstParameterUsesFloatStep = 1 << 2,     // the three float steps
    kVstParameterUsesIntStep = 1 << 3,       // stepInteger, largeStepInteger
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5, // category, its count and label
    kVstParameterCanRamp = 1 << 6,
};

// Text sizes of VstParameterProperties, terminator included.
enum : int32_t {
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
};

// What effGetParameterProperties tells of one parameter. 152 bytes.
struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    int32_t flags; // kVstParameter*
    int32_t minInteger;
    int32_t maxInteger;
    int32_t stepInteger;
    int32_t largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    int16_t displayIndex;
    int16_t category; // 1 and up; 0 is none
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};

struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

#if INTPTR_MAX == INT64_MAX
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, reserved1) == 64);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(VstEvents, events) == 16);
#endif
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(sizeof(ERect) == 8);
static_assert(offsetof(VstParameterProperties, label) == 12);
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, minInteger) == 80);
static_assert(offsetof(VstParameterProperties, largeStepInteger) == 92);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, category) == 106);
static_assert(offsetof(VstParameterProperties, numParametersInCategory) == 108);
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
static_assert(offsetof(VstParameterProperties, future) == 136);
static_assert(sizeof(VstParameterProperties) == 152);

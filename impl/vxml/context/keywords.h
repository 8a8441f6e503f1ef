/*
 * Gives the scope, event, attribute and property names of VoiceXML one spelling each, for the code
 * that looks them up, compares them or raises them. They are plain C strings, so a comparison
 * needs a `qo::String` on one side; `==` between two of these constants would compare pointers.
 */
#pragma once

namespace vek::vxml::impl::Keywords {

// Scopes.
inline constexpr const char* kSession = "session";
// The scopes are listed from the outermost inwards.
inline constexpr const char* kApplication = "application";
inline constexpr const char* kDocument = "document";
inline constexpr const char* kDialog = "dialog";
inline constexpr const char* kAnonymous = "anonymous";

// Events.
inline constexpr const char* kErrorSemantic = "error.semantic";
// The dots matter: `refines` lets a handler for "error" or "error.unsupported" take the longer
// names that continue it after a dot.
inline constexpr const char* kErrorBadFetch = "error.badfetch";
inline constexpr const char* kErrorNoResource = "error.noresource";
inline constexpr const char* kErrorUnsupportedObjectName = "error.unsupported.objectname";
inline constexpr const char* kErrorUnsupportedFetch = "error.unsupported.fetch";
// This name and the next three are also element tags. `registerCatches` files such an element
// under its tag as the event name, so one string has to serve both uses.
inline constexpr const char* kNoInput = "noinput";
inline constexpr const char* kNoMatch = "nomatch";
inline constexpr const char* kHelp = "help";
inline constexpr const char* kError = "error";
// Handlers for "connection" and "connection.disconnect" cover this one too.
inline constexpr const char* kHangup = "connection.disconnect.hangup";

// Attributes and properties.
inline constexpr const char* kName = "name";
inline constexpr const char* kValue = "value";
inline constexpr const char* kType = "type";
inline constexpr const char* kCount = "count";
inline constexpr const char* kNext = "next";
// Attributes with "expr" in their names hold a script expression to evaluate, where their partners
// hold the literal value.
inline constexpr const char* kExpr = "expr";
inline constexpr const char* kNextItem = "nextitem";
inline constexpr const char* kExprItem = "expritem";
inline constexpr const char* kCond = "cond";
inline constexpr const char* kLabel = "label";
// This and "timeout" get defaults in the constructor of `ExecuteContext`. Property names are
// looked up without regard to case.
inline constexpr const char* kBargein = "bargein";
inline constexpr const char* kTimeout = "timeout";
inline constexpr const char* kEvent = "event";
inline constexpr const char* kEventExpr = "eventexpr";
inline constexpr const char* kMessage = "message";
inline constexpr const char* kMessageExpr = "messageexpr";
inline constexpr const char* kDtmf = "dtmf";
inline constexpr const char* kDtmfExpr = "dtmfexpr";
inline constexpr const char* kSrc = "src";
inline constexpr const char* kSrcExpr = "srcexpr";
inline constexpr const char* kTime = "time";
inline constexpr const char* kSize = "size";
inline constexpr const char* kStrength = "strength";
inline constexpr const char* kNamelist = "namelist";
inline constexpr const char* kDtmfTerm = "dtmfterm";
inline constexpr const char* kMaxTime = "maxtime";
inline constexpr const char* kClassId = "classid";

// What an element that is being initialised gives the executer factory in place of its tag.
inline constexpr const char* kInitVxml = ">>initvxml";
// No XML element name can contain ">", so these never collide with the tag of a real element.
inline constexpr const char* kInitDialog = ">>initdialog";
inline constexpr const char* kInitForm = ">>initform";
inline constexpr const char* kInitMenu = ">>initmenu";
inline constexpr const char* kInitFormItem = ">>initformitem";

} // namespace vek::vxml::impl::Keywords

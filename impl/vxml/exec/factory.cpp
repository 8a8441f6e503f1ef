#include "impl/vxml/exec/factory.h"

#include "impl/vxml/exec/application.h"
#include "impl/vxml/exec/control.h"
#include "impl/vxml/exec/document.h"
#include "impl/vxml/exec/field.h"
#include "impl/vxml/exec/form.h"
#include "impl/vxml/exec/log.h"
#include "impl/vxml/exec/menu.h"
#include "impl/vxml/exec/object.h"
#include "impl/vxml/exec/prompt.h"
#include "impl/vxml/exec/record.h"
#include "impl/vxml/exec/subdialog.h"
#include "impl/vxml/exec/variables.h"

namespace vek::vxml::impl::exec {

template <class T>
void ExecuterFactory::registerWorker(const qo::String& parents, const qo::String& tags) {
    const Worker worker = [](const ElementPtr& element, const ContextPtr& ec) -> ExecuterPtr {
        return boost::make_shared<T>(element, ec);
    };
    for (const qo::String& parent : parents.tokenise(" ", false, false)) {
        for (const qo::String& tag : tags.tokenise(" ", false, false))
            _workers[parent][tag] = worker;
    }
}

ExecuterFactory::ExecuterFactory() {
    const qo::String statements = "block catch noinput nomatch error help filled if";
    const qo::String declarations = qo::String(Keywords::kInitVxml) + " " + Keywords::kInitDialog;
    const qo::String prompts = statements + " menu field record subdialog object";
    const qo::String speech = prompts + " prompt choice";

    registerWorker<Application>("", "");
    registerWorker<Document>("", "vxml");
    registerWorker<Form>("vxml", "form");
    registerWorker<Menu>("vxml", "menu");

    registerWorker<Var>(declarations + " " + statements, "var");
    registerWorker<Script>(declarations + " " + statements, "script");
    registerWorker<Property>(declarations + " " + Keywords::kInitFormItem, "property");
    registerWorker<Meta>(Keywords::kInitVxml, "meta");
    registerWorker<FormItemInit>(Keywords::kInitForm, "block field subdialog record object");
    registerWorker<ChoiceInit>(Keywords::kInitMenu, "choice");

    registerWorker<Block>("form", "block");
    registerWorker<Field>("form", "field");
    registerWorker<SubDialog>("form", "subdialog");
    registerWorker<Record>("form", "record");
    registerWorker<Object>("form", "object");

    registerWorker<Prompt>(prompts, "prompt");
    registerWorker<Audio>(speech, "audio");
    registerWorker<Break>(speech, "break");
    registerWorker<SayAs>(speech, "say-as");
    registerWorker<Value>(speech + " say-as", "value");

    registerWorker<Assign>(statements, "assign");
    registerWorker<Clear>(statements, "clear");
    registerWorker<Disconnect>(statements, "disconnect");
    registerWorker<Exit>(statements, "exit");
    registerWorker<Goto>(statements, "goto");
    registerWorker<If>(statements, "if");
    registerWorker<Log>(statements, "log");
    registerWorker<Reprompt>(statements, "reprompt");
    registerWorker<Return>(statements, "return");
    registerWorker<Throw>(statements, "throw");
}

ExecuterPtr ExecuterFactory::create(const qo::String& parent, const ElementPtr& element, const ContextPtr& ec) {
    static const ExecuterFactory factory;
    const auto row = factory._workers.find(parent);
    if (row == factory._workers.end())
        return nullptr;
    const auto worker = row->second.find(element ? element->name() : qo::String());
    return worker == row->second.end() ? nullptr : worker->second(element, ec);
}

} // namespace vek::vxml::impl::exec

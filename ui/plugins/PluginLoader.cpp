// The plug-in loader of ScriptQtAPI. Downloads finish on HTTP threads, which only save add-in files and post the rest
// here, to the GUI thread, where it is dropped if the loader has gone meanwhile.

#include "ui/plugins/ScriptQtAPI.h"

#include "core/app/Statistics.h"
#include "core/app/Version.h"
#include "core/messages/GuiThread.h"
#include "core/notifications/UI.h"
#include "core/scripting/AddIns.h"
#include "core/scripting/ConsoleLog.h"
#include "core/scripting/PluginFiles.h"
#include "core/system/Services.h"
#include "gryph/scripting/ScriptArguments.h"
#include "gryph/scripting/ScriptInstance.h"
#include "lingvel/I18N.h"
#include "syndral/Request.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/plugins/PluginLoad.h"
#include "ui/scripting/ScriptEngineHost.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <map>

using namespace Velmo;
using Velmo::Plugins::ResolvePluginLocation;

namespace {

constexpr Statistics::UITrackingTypes kPluginLoadedEvent = 83;
constexpr char kDefaultListPath[] = "/plugins/default.json";

using Load = std::shared_ptr<PluginLoad>;

// Null both for a missing member and for one that is not text, so callers need no type check of
// their own. The pointer leads into the JSON object and is good only while that lives unchanged.
const std::string* StringMember(const json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : found->get_ptr<const std::string*>();
}

/// The pages that the user interface of a manifest and its toolbar will show.
std::vector<std::string> PageUrls(const json& manifest, const json& toolbar, const std::string& location) {
    std::vector<std::string> urls;
    // Where the pages will be taken from, as ShowUI resolves them.
    for (const auto& [member, prefixRelative] : {std::pair{"Panel", true}, std::pair{"DialogBox", false}}) {
        if (const std::string* url = StringMember(manifest, member)) {
            std::string page = *url;
            // The flags must match those in ShowUI: with another flag, the address checked for
            // consent could differ from the one shown.
            ResolvePluginLocation(location, page, prefixRelative);
            urls.push_back(page);
        }
    }
    // A null toolbar, as when its description is still on the way, adds no pages.
    if (!toolbar.is_object())
        return urls;
    if (const std::string* url = StringMember(toolbar, "BackgroundHtml")) {
        std::string page = *url;
        ResolvePluginLocation(location, page, true);
        urls.push_back(page);
    }
    if (const auto buttons = toolbar.find("buttons"); buttons != toolbar.end() && buttons->is_array()) {
        for (const json& button : *buttons) {
            for (const char* member : {"webMenu", "iconWebURL"}) {
                // Buttons that are not objects, and members that are not text, are passed over
                // without stopping the search.
                if (const std::string* url = button.is_object() ? StringMember(button, member) : nullptr) {
                    std::string page = *url;
                    ResolvePluginLocation(location, page, false);
                    urls.push_back(page);
                }
            }
        }
    }
    return urls;
}

/// The user's answers about pages over plain HTTP, by the address of the plug-in, until Velmo ends.
std::map<std::string, bool> plainPageAnswers;

/// Asks before pages that come over plain HTTP, which anything on the way or on the port could change, may call the
/// whole script API: once for each plug-in's address, whose answer stands for its later loads.
bool AllowsPages(PluginLoad& load, const std::vector<std::string>& urls) {
    // Finds the first unprotected page, which is also the one that the question names. A load
    // without any passes even after a refusal.
    const auto plain = std::find_if(urls.begin(), urls.end(), Plugins::IsUnprotectedUrl);
    if (plain == urls.end() || load.unprotectedPages == PluginLoad::Consent::Granted)
        return true;
    if (load.unprotectedPages == PluginLoad::Consent::Unasked) {
        // A later load of the same address takes over the earlier answer and shows no dialog.
        if (const auto known = plainPageAnswers.find(load.root); known != plainPageAnswers.end()) {
            load.unprotectedPages = known->second ? PluginLoad::Consent::Granted : PluginLoad::Consent::Refused;
            return known->second;
        }
        // Set before the dialog opens, because posted work can run while it is up; RequestUI sees
        // this value and queues the toolbar instead of asking twice.
        load.unprotectedPages = PluginLoad::Consent::Asking;
        // Stays false unless the user presses Show, so closing the dialog counts as a refusal. The
        // dialog's callback writes to this local, so the answer must be in when the call returns.
        bool granted = false;
        UI::ShowConfirmationDialog(
            Tr("Unprotected plug-in"),
            Tr("The plug-in at ") + load.root + Tr(" shows pages that come unencrypted, over plain HTTP: ") + *plain +
                Tr(". Anyone on the way could change them, and they can use your models. Show them?"),
            Tr("Show"), Tr("Cancel"), [&granted] { granted = true; }, {}, {}, true);
        load.unprotectedPages = granted ? PluginLoad::Consent::Granted : PluginLoad::Consent::Refused;
        plainPageAnswers[load.root] = granted;
    }
    return load.unprotectedPages == PluginLoad::Consent::Granted;
}

} // namespace

// The function returned holds its own copy of lifeline, so it can be called from an HTTP thread
// after the loader has gone. Request callbacks may capture this, but must use it only inside the
// work they post.
ScriptQtAPI::Poster ScriptQtAPI::MakePoster() const {
    return [line = lifeline](std::function<void()> work) {
        // The lock keeps the object from going between the test and the posting; the posted event goes with it.
        const std::scoped_lock lock(line->mutex);
        if (line->api)
            Velmo::PostToGuiThread(line->api, std::move(work));
    };
}

// Starts a chain that goes on by callbacks: versions.json, then the manifest, then its scripts and
// add-ins, then the user interface. It returns before any of that is done, so callers learn
// nothing here about success.
void ScriptQtAPI::LoadPlugin(const QString& url, bool raisePanel) {
    const std::string root = url.toStdString();
    if (!Plugins::IsPluginUrl(root)) {
        UI::ShowNotification(Tr("Malformed URL."), NotificationType::Error);
        return;
    }
    Statistics::Log(kPluginLoadedEvent, root);
    const Poster post = MakePoster();
    web::utils::request(
        web::utils::kGet, root + "/versions.json", "",
        [this, post, root, raisePanel](const std::string& body) {
            post([this, root, raisePanel, body] {
                // A path of "2.0" makes the sub-path "/2.0", and the manifest is then read from
                // root + "/2.0/manifest.json".
                PickVersion(root + "/versions.json", body, [this, root, raisePanel](const json& entry) {
                    if (const std::string* path = entry.is_object() ? StringMember(entry, "path") : nullptr)
                        FetchManifest(root, "/" + *path, raisePanel);
                    else if (entry.is_null())
                        EchoToScriptConsole("Unable to load: " + root +
                                            "/versions.json: none of its entries suits this version of Velmo");
                    else
                        EchoToScriptConsole("Unable to load: " + root +
                                            "/versions.json: its chosen entry has no \"path\" text");
                });
            });
        },
        [this, post, root, raisePanel](int) {
            // Only a failed request falls back to the manifest at the root. A versions.json that
            // arrives but is unreadable or has no suitable entry ends the load.
            post([this, root, raisePanel] {
                EchoToScriptConsole("Unable to find versions.json, using manifest at root for : " + root);
                FetchManifest(root, "", raisePanel);
            });
        });
}

// Calls then at most once, and not at all for text that is not JSON. When no entry suits this
// version, then gets a null entry, which it must handle. Both versions.json and the default
// plug-in list are read this way.
void ScriptQtAPI::PickVersion(const std::string& url, const std::string& body,
                              const std::function<void(const json& entry)>& then) {
    const json document = json::parse(body, nullptr, false);
    if (document.is_discarded())
        EchoToScriptConsole("Unable to load: " + url + ": it is not JSON");
    else
        then(FindLatestVersion(document, Version()));
}

void ScriptQtAPI::FetchManifest(const std::string& root, const std::string& subPath, bool raisePanel) {
    // Shared by the callbacks of this load, which keep it alive; it goes when the last of them is
    // done or dropped.
    auto load = std::make_shared<PluginLoad>();
    load->root = root;
    load->subPath = subPath;
    load->location = root + subPath;
    load->raisePanel = raisePanel;
    const Poster post = MakePoster();
    web::utils::request(
        web::utils::kGet, load->location + "/manifest.json", "",
        [this, post, load](const std::string& body) { post([this, load, body] { ReadManifest(load, body); }); },
        [post, load](int) { post([load] { EchoToScriptConsole("Unable to load: " + load->location); }); });
}

void ScriptQtAPI::ReadManifest(const Load& load, const std::string& body) {
    if (body.empty())
        return;
    json manifest = json::parse(body, nullptr, false);
    // Text that failed to parse gives a discarded value, which is no object, so this test covers
    // it as well.
    if (!manifest.is_object() || !manifest.contains("PluginName")) {
        EchoToScriptConsole("Unable to load: " + load->location);
        EchoToScriptConsole("Unable to find PluginName in manifest: " + load->location);
        return;
    }
    const std::string* name = StringMember(manifest, "PluginName");
    if (!name)
        return;
    EchoToScriptConsole("Loaded: " + *name);
    // These three overwrite whatever the manifest says under the same names, and travel with it to
    // the panel and the dialog.
    manifest["PluginURL"] = load->location;
    manifest["PluginRootPath"] = load->root;
    manifest["PluginSubPath"] = load->subPath;

    // Entries that are not all texts stop the load before anything is asked for.
    const auto entries = [&manifest](const char* member) -> std::optional<std::vector<std::string>> {
        const auto found = manifest.find(member);
        // A missing list, or one that is no array, counts as empty; nullopt is kept for an array
        // with an entry that is not text.
        if (found == manifest.end() || !found->is_array())
            return std::vector<std::string>();
        std::vector<std::string> texts;
        for (const json& entry : *found) {
            if (!entry.is_string())
                return std::nullopt;
            texts.push_back(entry);
        }
        return texts;
    };
    const auto scripts = entries("Scripts");
    const auto addIns = entries("DLLs");
    if (!scripts || !addIns)
        return;
    load->manifest = std::move(manifest);
    // Two scripts and one add-in make 3. The full count stands before the first request goes out,
    // so an early arrival cannot bring it to zero too soon.
    load->pendingParts = scripts->size() + addIns->size();
    // Without parts FinishPart would not be called, so the user interface has to be started from
    // here.
    if (load->pendingParts == 0)
        return LoadUI(load);
    for (std::string script : *scripts) {
        ResolvePluginLocation(load->location, script, false);
        RequestPart(load, script, false, {});
    }
    for (std::string addIn : *addIns) {
        // Only the last part of the path names the saved file: "bin/tool.dll" is stored as
        // "tool.dll".
        const std::string fileName = QFileInfo(QString::fromStdString(addIn)).fileName().toStdString();
        ResolvePluginLocation(load->location, addIn, false);
        RequestPart(load, addIn, true, fileName);
    }
}

void ScriptQtAPI::RequestPart(const Load& load, std::string url, bool isAddIn, std::string fileName) {
    // Without its part the load ends here, and says so: a plug-in without some of its scripts would half work.
    const Poster post = MakePoster();
    // Only reports the loss and does not call FinishPart, so pendingParts stays above zero and
    // LoadUI is not reached. Scripts that came earlier have already run by then.
    const auto lost = [post, url] { post([url] { EchoToScriptConsole("Unable to load: " + url); }); };
    web::utils::request(
        web::utils::kGet, url, "",
        [this, post, load, isAddIn, fileName, lost](const std::string& body) {
            if (body.empty())
                return lost();
            // Scripts run as their downloads finish, which need not be the order in the manifest.
            if (!isAddIn)
                return post([this, load, body] { LoadPluginScript(load, body); });
            const std::string path = AddIns::SaveAddInFile(AddIns::GetAddInFolder(), fileName, body);
            if (path.empty())
                return lost();
            post([this, load, path] { LoadAddInDLL(load, path); });
        },
        [lost](int) { lost(); }, lost);
}

void ScriptQtAPI::LoadPluginScript(const Load& load, const std::string& script) {
    std::string text = script;
    // The call that resolves addresses is applied here to the whole text of the script, before it
    // is evaluated.
    ResolvePluginLocation(load->location, text, false);
    EvaluateScript(text, "");
    ReportUncaughtScriptException(load->location);
    // A script that throws is reported but still counts as arrived, so the load goes on.
    FinishPart(load);
}

void ScriptQtAPI::LoadAddInDLL(const Load& load, const std::string& path) {
    // Nothing is loaded yet: the path waits in the list until LoadUI, when all the scripts have
    // run.
    load->addInFiles.push_back(path);
    FinishPart(load);
}

void ScriptQtAPI::FinishPart(const Load& load) {
    // With 3 parts the count goes 2, 1, 0, and the last step starts the user interface. The first
    // test keeps the unsigned count from wrapping round below zero.
    if (load->pendingParts > 0 && --load->pendingParts == 0)
        LoadUI(load);
}

void ScriptQtAPI::LoadUI(const Load& load) {
    // Taking the list out leaves it empty, so no add-in can be loaded twice. This comes before the
    // window test, so add-ins load even without a main window.
    for (const std::string& path : std::exchange(load->addInFiles, {}))
        LoadAddInDLLFile(path, scriptInstance.get());
    json& manifest = load->manifest;
    if (!GetMainWindow())
        return;

    // ToolbarURL takes precedence: when it is present, a Toolbar member in the manifest is not
    // read. If it is not text, the panel and dialog are dropped too.
    if (const auto url = manifest.find("ToolbarURL"); url != manifest.end()) {
        if (!url->is_string())
            return;
        std::string address = *url;
        ResolvePluginLocation(load->location, address, false);
        // Without its description the toolbar is missing, and the console says why.
        const Poster post = MakePoster();
        web::utils::request(
            web::utils::kGet, address, "",
            [this, post, load, address](const std::string& body) {
                post([this, load, address, body] {
                    const json toolbar = json::parse(body, nullptr, false);
                    if (toolbar.is_discarded())
                        EchoToScriptConsole("Unable to load: " + address + ": it is not JSON");
                    else
                        RequestUI(load, toolbar);
                });
            },
            [post, address](int) { post([address] { EchoToScriptConsole("Unable to load: " + address); }); });
        // The panel and dialog do not wait for the toolbar's description.
        return RequestUI(load, nullptr);
    }
    // Without a Toolbar member this passes null, which ShowUI takes as no toolbar.
    RequestUI(load, manifest.value("Toolbar", json()));
}

void ScriptQtAPI::RequestUI(const Load& load, const json& toolbar) {
    // A toolbar that arrives while the user is being asked waits for the answer.
    if (load->unprotectedPages == PluginLoad::Consent::Asking)
        return load->waitingToolbars.push_back(toolbar);
    ShowUI(load, toolbar);
    // By now the question has been answered, so these calls do not ask again; each toolbar is
    // still tested against the answer.
    for (const json& waiting : std::exchange(load->waitingToolbars, {}))
        ShowUI(load, waiting);
}

void ScriptQtAPI::ShowUI(const Load& load, const json& toolbar) {
    QtMainWindow* window = GetMainWindow();
    // Once the panel and dialog have been requested, their pages have passed, so only the
    // toolbar's are looked at. If a late toolbar is refused, the panel already shown stays. After
    // a refusal at the first call uiRequested is still false, so the manifest's pages are tested
    // again.
    if (!window || !AllowsPages(*load, PageUrls(load->uiRequested ? json() : load->manifest, toolbar, load->location)))
        return;
    if (!toolbar.is_null())
        emit window->CreateToolbarSignal(load->location, toolbar);
    // A later call only brings the toolbar that was on its way.
    if (std::exchange(load->uiRequested, true))
        return;
    // A copy, so that the resolved addresses go out with the signals while the manifest of the
    // load keeps its own.
    json manifest = load->manifest;
    if (const auto panel = manifest.find("Panel"); panel != manifest.end()) {
        std::string page = panel->is_string() ? panel->get<std::string>() : "";
        const auto icon = manifest.find("PanelIcon");
        // A panel or icon that is not text ends the call here, so the dialog is not created
        // either.
        if (!panel->is_string() || (icon != manifest.end() && !icon->is_string()))
            return;
        if (icon != manifest.end()) {
            std::string image = *icon;
            ResolvePluginLocation(load->location, image, true);
            *icon = image;
        }
        ResolvePluginLocation(load->location, page, true);
        *panel = page;
        emit window->CreatePanelSignal(manifest, load->raisePanel);
    }
    // The dialog gets the same copy, in which the panel and icon addresses are already resolved. A
    // DialogBox that is not text is passed over.
    if (const auto dialog = manifest.find("DialogBox"); dialog != manifest.end() && dialog->is_string()) {
        std::string page = *dialog;
        ResolvePluginLocation(load->location, page, false);
        *dialog = page;
        emit window->CreatePluginDialogSignal(manifest);
    }
}

void ScriptQtAPI::InstallPlugin(const QString& url) {
    std::set<std::string> installed = GetInstalledPluginList();
    // Addresses are compared as exact text.
    if (installed.contains(url.toStdString())) {
        UI::ShowNotification(Tr("Plugin already installed."), NotificationType::Warning);
        return;
    }
    // Tells the user about a malformed address itself, and raises the panel, unlike the loads at
    // start.
    LoadPlugin(url, true);
    // Only an address that can load is kept: a rejected one would be rejected again at every start.
    if (Plugins::IsPluginUrl(url.toStdString())) {
        // LoadPlugin has only begun its requests, so the address is kept even if the download
        // fails later.
        installed.insert(url.toStdString());
        Plugins::SetInstalledPluginList(installed);
    }
}

void ScriptQtAPI::LoadInstalledPlugins() {
    for (const std::string& url : GetInstalledPluginList())
        LoadPlugin(QString::fromStdString(url), false);
}

void ScriptQtAPI::LoadDefaultPlugins() {
    const auto url = Services::GetUrl(Services::Service::PluginList, kDefaultListPath);
    if (!url)
        return;
    // No failure callback is given, so a list that cannot be fetched leaves no message.
    web::utils::request(web::utils::kGet, *url, "", [this, post = MakePoster(), list = *url](const std::string& body) {
        post([this, list, body] { PickVersion(list, body, [this](const json& entry) { LoadPluginList(entry); }); });
    });
}

void ScriptQtAPI::LoadPluginList(const json& entry) {
    // Also catches the null entry that PickVersion passes on when nothing in the list suits this
    // version.
    if (!entry.is_object() || !entry.contains("plugins"))
        return;
    for (const std::string& url : Plugins::ReadUrlList(entry["plugins"]))
        LoadPlugin(QString::fromStdString(url), false);
}

void ScriptQtAPI::CreateDialogBox(const QString& JSON) {
    json description = json::parse(JSON.toStdString(), nullptr, false);
    if (description.is_discarded())
        return;
    // A dialog made by a script has no plug-in location, so its own page takes the place of
    // PluginURL.
    if (description.is_object() && description.contains("DialogBox"))
        description["PluginURL"] = description["DialogBox"];
    if (QtMainWindow* window = GetMainWindow())
        emit window->CreatePluginDialogSignal(description);
}

std::set<std::string> ScriptQtAPI::GetInstalledPluginList() {
    return Plugins::GetInstalledPluginList();
}

void ScriptQtAPI::SetPluginCacheType(int cacheType) {
    Plugins::SetPluginCacheType(cacheType);
}

bool ScriptQtAPI::LoadAddInDLLFile(const std::string& path, IScriptInstance* instance) {
    return AddIns::LoadAddInFile(path, instance);
}

void ScriptQtAPI::EchoToScriptConsole(const std::string& text) {
    // The text may hold quotes or line breaks, for instance in a downloaded plug-in name, so it is
    // made a string literal before it becomes part of the script.
    EvaluateScript("console.log(" + Gryph::Scripting::ToStringLiteral(text) + ");", "");
}

/*
 * Holds the listed hubs, projects, folders and files as one tree for the whole process, behind one
 * recursive mutex. Records go in and come out as copies, so a caller can read what it got without
 * the lock. Hubs and projects that a new listing still names are updated in place, which keeps
 * what hangs below them, whereas a folder's children are replaced by new objects. Methods call one
 * another with the lock held, so the mutex has to stay recursive.
 */
#include "core/clouddocs/DepotraCache.h"

#include "core/system/Text.h"

#include <algorithm>

namespace Velmo::DepotraDocs {
namespace {

std::unique_lock<std::recursive_mutex> Lock() {
    return std::unique_lock(DepotraCache::Instance().GetMutex());
}

// Takes no lock itself: the caller must hold it while the vector is walked. `getInfo` points to
// the member function that returns the record, so one search serves hubs and projects.
template <typename Part>
std::weak_ptr<Part> FindById(const std::vector<std::shared_ptr<Part>>& parts, const std::string& id, auto getInfo) {
    const auto found = std::find_if(parts.begin(), parts.end(),
                                    [&](const std::shared_ptr<Part>& part) { return ((*part).*getInfo)().id == id; });
    return found == parts.end() ? std::weak_ptr<Part>() : *found;
}

} // namespace

DepotraCacheElement::DepotraCacheElement(Kind kind, std::weak_ptr<DepotraCacheFolder> parent)
    : parent(std::move(parent)), kind(kind) {}

// Needs no lock, since `parent` is const and set only by the constructor.
std::weak_ptr<DepotraCacheFolder> DepotraCacheElement::GetParentFolder() const {
    return parent;
}

DepotraCacheFile::DepotraCacheFile(Tarsis::FileInfo info, std::weak_ptr<DepotraCacheFolder> parent)
    : DepotraCacheElement(Kind::File, std::move(parent)), info(std::move(info)) {}

Tarsis::ElementInfo DepotraCacheFile::GetElementInfo() const {
    const auto lock = Lock();
    return info;
}

Tarsis::FileInfo DepotraCacheFile::GetFileInfo() const {
    const auto lock = Lock();
    return info;
}

void DepotraCacheFile::SetFileInfo(const Tarsis::FileInfo& file) {
    const auto lock = Lock();
    info = file;
}

DepotraCacheFolder::DepotraCacheFolder(Tarsis::FolderInfo info, std::weak_ptr<DepotraCacheFolder> parent)
    : DepotraCacheElement(Kind::Folder, std::move(parent)), info(std::move(info)) {}

Tarsis::ElementInfo DepotraCacheFolder::GetElementInfo() const {
    const auto lock = Lock();
    return info;
}

Tarsis::FolderInfo DepotraCacheFolder::GetFolderInfo() const {
    const auto lock = Lock();
    return info;
}

bool DepotraCacheFolder::IsContentsLoaded() const {
    const auto lock = Lock();
    return contentsLoaded;
}

// The folder must already be owned by a shared_ptr, or shared_from_this throws. The new children
// are built before the lock is taken, so other threads wait only for the swap.
void DepotraCacheFolder::SetContents(const Tarsis::FolderContents& contents) {
    const auto self = std::static_pointer_cast<DepotraCacheFolder>(shared_from_this());
    std::vector<std::shared_ptr<DepotraCacheElement>> listed;
    for (const Tarsis::FileInfo& file : contents.files)
        listed.push_back(std::make_shared<DepotraCacheFile>(file, self));
    for (const Tarsis::FolderInfo& folder : contents.folders)
        listed.push_back(std::make_shared<DepotraCacheFolder>(folder, self));
    const auto lock = Lock();
    // `listed` now holds the old children. It was declared before the lock, so they are freed
    // after the unlock.
    children.swap(listed);
    contentsLoaded = true;
}

Tarsis::FolderContents DepotraCacheFolder::GetContents() const {
    const auto lock = Lock();
    Tarsis::FolderContents contents;
    for (const auto& child : children) {
        // The constructors of the two classes fix the kind, which makes the unchecked casts valid.
        if (child->IsFolder())
            contents.folders.push_back(static_cast<const DepotraCacheFolder&>(*child).info);
        else
            contents.files.push_back(static_cast<const DepotraCacheFile&>(*child).GetFileInfo());
    }
    return contents;
}

std::weak_ptr<DepotraCacheFolder> DepotraCacheFolder::FindFolder(const std::string& id) const {
    const auto lock = Lock();
    // The first child with the id decides, even when it is a file.
    for (const auto& child : children) {
        if (child->GetElementInfo().id == id)
            return child->IsFolder() ? std::static_pointer_cast<DepotraCacheFolder>(child) : nullptr;
    }
    return {};
}

std::weak_ptr<DepotraCacheFile> DepotraCacheFolder::FindFileByName(const std::string& name) const {
    const std::string sought = Utils::ToLower(name);
    const auto lock = Lock();
    for (const auto& child : children) {
        if (!child->IsFolder() && Utils::ToLower(child->GetName()) == sought)
            return std::static_pointer_cast<DepotraCacheFile>(child);
    }
    return {};
}

// One lock spans search and insertion, so two threads cannot both add the same name. The name
// decides, not the id: after "Door.vmdf", a record for "door.vmdf" overwrites the first, id
// included, while references to the file object stay valid. `contentsLoaded` is left alone, so a
// folder never listed still counts as unlisted.
void DepotraCacheFolder::AddOrUpdateFile(const Tarsis::FileInfo& file) {
    const auto lock = Lock();
    if (const std::shared_ptr<DepotraCacheFile> found = FindFileByName(file.name).lock()) {
        found->SetFileInfo(file);
        return;
    }
    children.push_back(
        std::make_shared<DepotraCacheFile>(file, std::static_pointer_cast<DepotraCacheFolder>(shared_from_this())));
}

DepotraCacheProject::DepotraCacheProject(Tarsis::ProjectInfo info) : info(std::move(info)) {}

Tarsis::ProjectInfo DepotraCacheProject::GetProjectInfo() const {
    const auto lock = Lock();
    return info;
}

void DepotraCacheProject::SetProjectInfo(const Tarsis::ProjectInfo& project) {
    const auto lock = Lock();
    info = project;
}

std::weak_ptr<DepotraCacheFolder> DepotraCacheProject::GetRootFolder() const {
    const auto lock = Lock();
    return root;
}

bool DepotraCacheProject::HasRootFolder() const {
    const auto lock = Lock();
    return root != nullptr;
}

void DepotraCacheProject::SetRootFolder(const Tarsis::FolderInfo& folder) {
    auto made = std::make_shared<DepotraCacheFolder>(folder, std::weak_ptr<DepotraCacheFolder>());
    const auto lock = Lock();
    // The old root moves into `made` and is released after the unlock; weak references to it
    // expire unless someone still holds it.
    root.swap(made);
}

DepotraCacheHub::DepotraCacheHub(Tarsis::HubInfo hub) : info(std::move(hub)) {
    // Reads `info.projects`, because `hub` has been moved from by now.
    for (const Tarsis::ProjectInfo& project : info.projects)
        projects.push_back(std::make_shared<DepotraCacheProject>(project));
}

Tarsis::HubInfo DepotraCacheHub::GetHubInfo() const {
    const auto lock = Lock();
    return info;
}

std::weak_ptr<DepotraCacheProject> DepotraCacheHub::FindProject(const std::string& id) const {
    const auto lock = Lock();
    return FindById(projects, id, &DepotraCacheProject::GetProjectInfo);
}

// Matches by id, in the cached order. With A, B, C cached and C, D, A listed, A and C are updated
// and taken out of `added`, B is skipped and so dropped, and the D left over is appended: A, C, D.
void DepotraCacheHub::Update(const Tarsis::HubInfo& hub) {
    const auto lock = Lock();
    info = hub;
    std::vector<Tarsis::ProjectInfo> added = hub.projects;
    std::vector<std::shared_ptr<DepotraCacheProject>> kept;
    for (const auto& project : projects) {
        const std::string id = project->GetProjectInfo().id;
        const auto entry = std::find_if(added.begin(), added.end(),
                                        [&](const Tarsis::ProjectInfo& record) { return record.id == id; });
        if (entry == added.end())
            continue;
        project->SetProjectInfo(*entry);
        // Comes after the update, as erasing invalidates `entry`.
        added.erase(entry);
        kept.push_back(project);
    }
    for (const Tarsis::ProjectInfo& project : added)
        kept.push_back(std::make_shared<DepotraCacheProject>(project));
    projects.swap(kept);
}

DepotraCache& DepotraCache::Instance() {
    static DepotraCache cache;
    return cache;
}

void DepotraCache::AddOrUpdateHub(const Tarsis::HubInfo& hub) {
    const std::lock_guard lock(mutex);
    if (const std::shared_ptr<DepotraCacheHub> found = FindHub(hub.id).lock())
        found->Update(hub);
    else
        hubs.push_back(std::make_shared<DepotraCacheHub>(hub));
}

// The lock is held from the removal to the last addition, so no reader sees a half-updated list.
// Hubs that stay keep their place: H1, H2 updated by H3, H1 gives H1, H3. An empty list removes
// all hubs.
void DepotraCache::UpdateHubs(const std::vector<Tarsis::HubInfo>& listed) {
    const std::lock_guard lock(mutex);
    std::erase_if(hubs, [&](const std::shared_ptr<DepotraCacheHub>& hub) {
        const std::string id = hub->GetHubInfo().id;
        return std::none_of(listed.begin(), listed.end(), [&](const Tarsis::HubInfo& entry) { return entry.id == id; });
    });
    for (const Tarsis::HubInfo& hub : listed)
        AddOrUpdateHub(hub);
}

void DepotraCache::Clear() {
    // Declared before the lock, so that the hubs are freed after it is released.
    std::vector<std::shared_ptr<DepotraCacheHub>> dropped;
    const std::lock_guard lock(mutex);
    hubs.swap(dropped);
}

std::weak_ptr<DepotraCacheHub> DepotraCache::FindHub(const std::string& id) const {
    const std::lock_guard lock(mutex);
    return FindById(hubs, id, &DepotraCacheHub::GetHubInfo);
}

std::vector<Tarsis::HubInfo> DepotraCache::GetHubs() const {
    const std::lock_guard lock(mutex);
    std::vector<Tarsis::HubInfo> records;
    for (const auto& hub : hubs)
        records.push_back(hub->GetHubInfo());
    return records;
}

bool DepotraCache::IsEmpty() const {
    const std::lock_guard lock(mutex);
    return hubs.empty();
}

} // namespace Velmo::DepotraDocs

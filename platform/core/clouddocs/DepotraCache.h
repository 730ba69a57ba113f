#pragma once

#include "core/tarsis/Records.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// What the cloud document service has listed in this run: hubs, their projects, and below each project's root the
/// folders and files seen so far. Every browsing page and every upload of the process shares it; nothing of it is
/// written to disk.
///
/// Parts are owned from the top down, and a child knows its folder only weakly. Lookups hand out weak references:
/// lock them, and take an expired one for absent, since a new listing frees what it replaces. All operations are safe
/// from any thread.
namespace Velmo::DepotraDocs {

class DepotraCacheFolder;

/// A file or a folder in the cache.
class DepotraCacheElement : public std::enable_shared_from_this<DepotraCacheElement> {
public:
    enum class Kind { File = 0, Folder = 1 };

    virtual ~DepotraCacheElement() = default;
    /// The part of the record that files and folders share.
    virtual Tarsis::ElementInfo GetElementInfo() const = 0;
    std::string GetName() const { return GetElementInfo().name; }

    /// Empty for a project's root folder, and once the parent is gone.
    std::weak_ptr<DepotraCacheFolder> GetParentFolder() const;
    bool IsFolder() const { return kind == Kind::Folder; }

protected:
    DepotraCacheElement(Kind kind, std::weak_ptr<DepotraCacheFolder> parent);

private:
    const std::weak_ptr<DepotraCacheFolder> parent;
    const Kind kind;
};

class DepotraCacheFile : public DepotraCacheElement {
public:
    DepotraCacheFile(Tarsis::FileInfo info, std::weak_ptr<DepotraCacheFolder> parent);

    Tarsis::ElementInfo GetElementInfo() const override;
    Tarsis::FileInfo GetFileInfo() const;
    void SetFileInfo(const Tarsis::FileInfo& info);

private:
    Tarsis::FileInfo info;
};

class DepotraCacheFolder : public DepotraCacheElement {
public:
    DepotraCacheFolder(Tarsis::FolderInfo info, std::weak_ptr<DepotraCacheFolder> parent);

    Tarsis::ElementInfo GetElementInfo() const override;
    Tarsis::FolderInfo GetFolderInfo() const;

    /// Whether the folder has been listed since it was made.
    bool IsContentsLoaded() const;
    /// Replaces the children by the listing's, files first; folders listed before lose what was listed below them.
    void SetContents(const Tarsis::FolderContents& contents);
    /// Empty lists for a folder never listed.
    Tarsis::FolderContents GetContents() const;

    /// The child folder with the id.
    std::weak_ptr<DepotraCacheFolder> FindFolder(const std::string& id) const;
    /// The first child file whose name equals `name` without regard to case.
    std::weak_ptr<DepotraCacheFile> FindFileByName(const std::string& name) const;
    /// Replaces the record of the file of that name, or adds the file.
    void AddOrUpdateFile(const Tarsis::FileInfo& file);

private:
    Tarsis::FolderInfo info;
    bool contentsLoaded = false;
    std::vector<std::shared_ptr<DepotraCacheElement>> children;
};

class DepotraCacheProject {
public:
    explicit DepotraCacheProject(Tarsis::ProjectInfo info);

    Tarsis::ProjectInfo GetProjectInfo() const;
    void SetProjectInfo(const Tarsis::ProjectInfo& info);

    /// Empty until the project's top level has been listed.
    std::weak_ptr<DepotraCacheFolder> GetRootFolder() const;
    bool HasRootFolder() const;
    /// A new root without contents, in place of the old one.
    void SetRootFolder(const Tarsis::FolderInfo& folder);

private:
    Tarsis::ProjectInfo info;
    std::shared_ptr<DepotraCacheFolder> root;
};

class DepotraCacheHub {
public:
    explicit DepotraCacheHub(Tarsis::HubInfo info);

    Tarsis::HubInfo GetHubInfo() const;
    std::weak_ptr<DepotraCacheProject> FindProject(const std::string& id) const;
    /// Takes the new record. Projects that it still names keep what was listed below them; the others go, and new
    /// ones are added at the end.
    void Update(const Tarsis::HubInfo& info);

private:
    Tarsis::HubInfo info;
    std::vector<std::shared_ptr<DepotraCacheProject>> projects;
};

class DepotraCache {
public:
    static DepotraCache& Instance();

    /// Updates the hub with the record's id, or adds it at the end.
    void AddOrUpdateHub(const Tarsis::HubInfo& hub);
    /// Makes the cached hubs those of the list: hubs it lacks go, the others are updated, new ones are added.
    void UpdateHubs(const std::vector<Tarsis::HubInfo>& hubs);
    void Clear();

    std::weak_ptr<DepotraCacheHub> FindHub(const std::string& id) const;
    /// In the order in which they were first added.
    std::vector<Tarsis::HubInfo> GetHubs() const;
    bool IsEmpty() const;

    /// Guards the whole tree; held by every operation of its parts.
    std::recursive_mutex& GetMutex() const { return mutex; }

private:
    DepotraCache() = default;

    mutable std::recursive_mutex mutex;
    std::vector<std::shared_ptr<DepotraCacheHub>> hubs;
};

} // namespace Velmo::DepotraDocs

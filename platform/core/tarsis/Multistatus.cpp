/*
 * Turns the XML of a WebDAV listing into entries, one for each response that has a usable path.
 * The small helpers look elements up by local name and accept missing ones, so the parser can
 * chain lookups without checking each step. Values count only from property groups that the server
 * reports as found; a missing name is then made from the path.
 */
#include "core/tarsis/Multistatus.h"

#include <QByteArray>
#include <QUrl>
#include <tinyxml2.h>

namespace Velmo::Tarsis::Listing {
namespace {

// Drops the namespace prefix, which each server chooses for itself: "D:href" and "href" both give
// "href". The namespace itself is not compared.
std::string LocalName(const char* name) {
    const std::string text = name ? name : "";
    const size_t colon = text.find(':');
    return colon == std::string::npos ? text : text.substr(colon + 1);
}

// Gives the first direct child of that name, or null; a null parent gives null as well.
const tinyxml2::XMLElement* Child(const tinyxml2::XMLElement* parent, const std::string& name) {
    for (auto* child = parent ? parent->FirstChildElement() : nullptr; child; child = child->NextSiblingElement())
        if (LocalName(child->Name()) == name)
            return child;
    return nullptr;
}

std::string Text(const tinyxml2::XMLElement* element) {
    return element && element->GetText() ? element->GetText() : "";
}

PermissionsInfo ReadPrivileges(const tinyxml2::XMLElement* set) {
    // Starts with everything denied, unlike the record's own defaults, so only privileges that the
    // server lists are granted.
    PermissionsInfo permissions{false, false, false, false, false};
    for (auto* privilege = set->FirstChildElement(); privilege; privilege = privilege->NextSiblingElement())
        for (auto* kind = privilege->FirstChildElement(); kind; kind = kind->NextSiblingElement()) {
            // Each privilege element wraps an element whose name is the right. "write" gives
            // upload and create but not admin, "bind" gives create alone, and "all" gives
            // everything.
            const std::string name = LocalName(kind->Name());
            const bool all = name == "all";
            permissions.download |= all || name == "read";
            permissions.view |= all || name == "read";
            permissions.upload |= all || name == "write" || name == "write-content";
            permissions.create |= all || name == "write" || name == "bind";
            permissions.admin |= all || name == "write-acl";
        }
    return permissions;
}

std::string PathOf(const std::string& href) {
    if (href.starts_with("/"))
        return href;
    const QUrl url(QString::fromStdString(href));
    return url.isValid() ? url.path(QUrl::FullyEncoded).toStdString() : std::string();
}

} // namespace

std::string LastSegment(std::string path) {
    while (path.ends_with('/'))
        path.pop_back();
    // For "/a/b%20c/" the loop leaves "/a/b%20c", and the part after the last slash decodes to "b
    // c". Without a slash `rfind` gives npos, and npos + 1 is 0, so the whole text is taken.
    // Decoding comes last so that an encoded "%2F" does not split the name.
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(path.substr(path.rfind('/') + 1))).toStdString();
}

std::optional<std::vector<Entry>> ParseMultistatus(const std::string& xml) {
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || !document.RootElement() ||
        LocalName(document.RootElement()->Name()) != "multistatus")
        return std::nullopt;
    std::vector<Entry> entries;
    for (auto* response = document.RootElement()->FirstChildElement(); response;
         response = response->NextSiblingElement()) {
        if (LocalName(response->Name()) != "response")
            continue;
        Entry entry{PathOf(Text(Child(response, "href")))};
        if (entry.path.empty())
            continue;
        for (auto* propstat = response->FirstChildElement(); propstat; propstat = propstat->NextSiblingElement()) {
            // A server groups properties by status, as in "HTTP/1.1 200 OK" or "HTTP/1.1 404 Not
            // Found". Groups without 200 name properties that it could not give, and their empty
            // elements must not count as values.
            if (LocalName(propstat->Name()) != "propstat" ||
                Text(Child(propstat, "status")).find(" 200") == std::string::npos)
                continue;
            const tinyxml2::XMLElement* prop = Child(propstat, "prop");
            // A response may hold several groups with status 200, so a later one adds to the entry
            // and does not reset what an earlier one set.
            entry.collection = entry.collection || Child(Child(prop, "resourcetype"), "collection");
            if (const std::string name = Text(Child(prop, "displayname")); !name.empty())
                entry.name = name;
            if (auto* size = Child(prop, "getcontentlength"))
                entry.size = Text(size);
            if (auto* modified = Child(prop, "getlastmodified"))
                entry.modified = Text(modified);
            if (auto* etag = Child(prop, "getetag"))
                entry.etag = Text(etag);
            // Without this property the permissions stay unset, which callers can tell apart from
            // a set that grants nothing.
            if (auto* privileges = Child(prop, "current-user-privilege-set"))
                entry.permissions = ReadPrivileges(privileges);
        }
        if (entry.name.empty())
            entry.name = LastSegment(entry.path);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace Velmo::Tarsis::Listing

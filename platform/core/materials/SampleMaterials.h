#pragma once

#include "core/materials/MaterialData.h"
#include "core/messages/Message.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Velmo {

struct Area;

/// A node of the sample collections. Ids fit an int, and are never used again within a run.
using SampleNode = std::uint64_t;
inline constexpr SampleNode kNoSampleNode = ~SampleNode{0};

/// The children of a node have been read: the node and its children.
extern const Message<std::pair<SampleNode, std::vector<SampleNode>>> kSampleMaterialsNodeLoaded;
/// The children of a node cannot be read: the node and the reason, for the user.
extern const Message<std::pair<SampleNode, std::string>> kSampleMaterialsNodeLoadFailed;
/// True while some node is being read.
extern const Message<bool> kSampleMaterialsNodeLoadingStatusChanged;
/// A sample was copied into the sketch: the new material.
extern const Message<std::uint64_t> kMaterialCreatedFromSample;

/// The sample collections as a tree: the root holds the installed "Material Samples" folder and the folders that the
/// user linked; folders hold folders, sketch files, material files and pictures; a sketch file holds its materials.
/// Children are read on request, and every answer comes later, from the GUI thread's event loop, so that the
/// widget that asked is never deleted while it asks.
namespace SampleMaterials {

SampleNode GetRootNode();
bool IsValidNode(SampleNode node);
/// A folder or sketch file: something with children.
bool IsContainerNode(SampleNode node);
bool IsVMDFileNode(SampleNode node);
/// There is no material server here, so no node belongs to one.
bool IsMaterialServerNode(SampleNode node);
/// `kNoSampleNode` at the top.
SampleNode GetParentNode(SampleNode node);
std::string GetNodeName(SampleNode node);
/// The folder or file of a node; that of its sketch file for a material in one.
std::string GetPathFromNode(SampleNode node);
/// The file that holds a material; empty for other nodes.
std::string GetPathFromMaterial(SampleNode node);
/// A node already read with that path, or `kNoSampleNode`.
SampleNode GetNodeFromPath(const std::string& path);

/// Asks for the children; they come with kSampleMaterialsNodeLoaded or kSampleMaterialsNodeLoadFailed.
void GetChildrenNodes(SampleNode node);
/// Reads the children again from the disk, with the same answers.
void Reload(SampleNode node);

/// A PNG picture of a material node; empty when it cannot be made.
bool GetMaterialPreview(SampleNode node, std::vector<std::uint8_t>& bytes);
/// False, leaving `data` alone, for a node that is no material or cannot be read.
bool GetMaterialData(SampleNode node, Materials::MaterialData& data);

/// The folder of the samples installed with the program.
std::string GetInstalledSamplesFolder();

Area GetArea();

} // namespace SampleMaterials
} // namespace Velmo

/*
 * Registers the questions and results shown when items are deleted or linked.
 */
#include "client/resources/item_command_resources.h"

#include <iterator>

#include "client/resources/item_command_resource_ids.h"
#include "foundation/text/string_table.h"

namespace item_command_resources {

// The arguments must match in type and order. %I64d is the Microsoft form for a 64-bit integer, so
// the item number has to be passed as 64 bits, followed by the product name; a narrower value
// could make '%s' read the wrong argument. The counts use %ld, a long.
const StringTableEntry kStrings[] = {
    {kStringDeleteItemQuestion, "Are you sure you want to delete item %I64d for product '%s'?"},
    {kStringDeleteItemFailed, "An error occurred deleting item %I64d for product '%s'."},
    {kStringDeleteItemNoRights,
     "You do not have sufficient rights to delete item %I64d for product '%s'.\n\nContact your "
     "systems administrator to ensure you have proper rights to this product."},
    {kStringDeleteItemsQuestion, "Are you sure you want to delete the %ld selected items?"},
    {kStringLinkItemsQuestion, "Do you want to link the selected items?"},
    {kStringLinkItemsFailed, "An error occurred linking the selected items."},
    {kStringItemsLinked, "The %ld selected items have been successfully linked."},
};

}  // namespace item_command_resources

void RegisterItemCommandResources() {
    using namespace item_command_resources;
    RegisterStringTable(kStrings, std::size(kStrings));
}

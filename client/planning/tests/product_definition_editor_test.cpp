#include <gtest/gtest.h>

#include "client/planning/tests/definition_fixture.h"

namespace {

class DefinitionEditor : public DefinitionTest {};

}  // namespace

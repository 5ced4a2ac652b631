#pragma once

#include <string>

#include "desktop/ui/edit_field.h"
#include "foundation/text/brix_string.h"

// The item-number input of the item filter: only digits, commas, hyphens
// and spaces may be typed, and the text is read as a comma-separated list of
// numbers and first-last ranges ("1 - 5 7,,9-" reads as "1-5,7,9").
class CItemNumberFilterControl : public CEditField {
public:
    CItemNumberFilterControl();

    // The characters that may be typed (CEditField::SetText sets the
    // field's content, so this setter has a name of its own).
    void SetAcceptedText(const CBrixString& accepted) { accepted_ = accepted; }
    bool IsCharAllowed(char16_t character) override;

    // The field's text, normalised; a text that is not empty is also shown
    // normalised in the field.
    virtual CBrixString GetNormalisedText(CBrixString* text);

    // One pass of the normalisation; true when it changed the text.
    static bool NormaliseOnce(std::u16string& text);
    // Passes until nothing changes.
    static std::u16string Normalise(std::u16string text);

private:
    CBrixString accepted_;
};

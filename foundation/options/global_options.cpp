/*
 * Gives each policy field its start value, since the declarations carry none.
 */
#include "foundation/options/global_options.h"

void CGlobalOptions::Reset() {
    remember_login_forbidden = false;
    password_change_allowed = true;
    text.Empty();
    first_number = 0;
    date_format = 0;
    second_number = 0;
}

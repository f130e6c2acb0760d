// imc_setup_codec.cpp - the setup record as bytes, field by field from the
// field table.
#include "imc_codec_local.h"

// Both directions expand the same field table, so a field is written with the type and offset it
// is later read with.
void imc_EncodeSetup(const IMC_SETUP& setup, imc_Writer out) {
#define IMC_PUT_FIELD(type, name, offset, report, report2, dflt) out.Put<type>(offset, setup.name);
#define IMC_PUT_TEXT(name, offset, size, report, dflt) out.PutBytes(offset, setup.name, size);
// Gaps expand to nothing, so their bytes are not written here.
#define IMC_PUT_PAD(offset, size)
  IMC_SETUP_FIELDS(IMC_PUT_FIELD, IMC_PUT_TEXT, IMC_PUT_PAD)
#undef IMC_PUT_FIELD
#undef IMC_PUT_TEXT
#undef IMC_PUT_PAD
}

IMC_SETUP imc_DecodeSetup(imc_Reader in) {
  // Value-initialised, so a member the table does not name comes back as zero.
  IMC_SETUP setup{};
#define IMC_GET_FIELD(type, name, offset, report, report2, dflt) setup.name = in.Get<type>(offset);
#define IMC_GET_TEXT(name, offset, size, report, dflt) in.GetBytes(offset, setup.name, size);
#define IMC_GET_PAD(offset, size)
  IMC_SETUP_FIELDS(IMC_GET_FIELD, IMC_GET_TEXT, IMC_GET_PAD)
#undef IMC_GET_FIELD
#undef IMC_GET_TEXT
#undef IMC_GET_PAD
  return setup;
}

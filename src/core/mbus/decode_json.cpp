/*
 * Writes a decoded meter as one line of JSON. jsonString turns any byte string into a JSON
 * literal, escaping controls and broken UTF-8 byte by byte; isJsonNumber decides whether a value
 * text can be written bare. decodeJson writes the slave header, a summary per telegram and then
 * every record in List_Var order, reading each record's texts from the slave's text store.
 */
#include "core/mbus/decode_json.h"

#include "core/common/text.h"

namespace mosaicor {
namespace {

void escapeByte(std::string& out, unsigned char byte) {
    constexpr char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
}

} // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A length of 0 means no well-formed sequence starts here; only this byte is escaped
            // and the scan resumes at the next one.
            const std::size_t length = utf8SequenceLength(text, i);
            if (length == 0) {
                escapeByte(out, c);
                ++i;
            } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
                escapeByte(out, static_cast<unsigned char>(text[i + 1]));
                i += 2;
            } else {
                out += text.substr(i, length);
                i += length;
            }
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            escapeByte(out, c);
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out + '"';
}

bool isJsonNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    // The grammar runs left to right and must use up the text: "-0.5e+3" passes, "01" stops after
    // the 0 and fails, "1." and "+1" fail, and so does the empty text.
    if (i < text.size() && text[i] == '-') ++i;
    // A leading 0 takes one digit alone, so any further integer digits are left over.
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (digits() == 0)
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

std::string decodeJson(const TSlave_MBus& slave, const std::vector<MBusTelegramDecode>& decodes) {
    std::string out;
    const auto field = [&](const char* name, std::string_view text) {
        out += '"';
        out += name;
        out += "\":" + jsonString(text);
    };
    const auto number = [&](const char* name, auto value) {
        out += '"';
        out += name;
        out += "\":" + std::to_string(value);
    };
    out += "{\"slave\":{";
    number("primaryAddress", slave.Primary_Addresss);
    out += ',';
    field("secondaryAddress", slave.Secondary_Addresss);
    out += ',';
    field("manufacturer", slave.descManufacture);
    out += ',';
    number("manufacturerCode", slave.Manufacture);
    out += ',';
    number("version", slave.Version);
    out += ',';
    number("medium", slave.Medium);
    out += ',';
    number("status", slave.Status);
    out += "},\"telegrams\":[";
    for (std::size_t t = 0; t < decodes.size(); ++t) {
        out += t ? ",{" : "{";
        number("records", decodes[t].records);
        out += ',';
        field("end", decodeEndText(decodes[t]));
        out += ",\"moreFollows\":";
        out += decodes[t].moreFollows ? "true}" : "false}";
    }
    out += "],\"records\":[";
    for (std::size_t i = 0; i < slave.List_Var.size(); ++i) {
        const TVariable_MBus& v = slave.List_Var[i];
        out += i ? ",{\"type\":" : "{\"type\":";
        // kNoTypeData is written as null rather than as its number.
        out += v.type_data == kNoTypeData ? std::string("null") : std::to_string(v.type_data);
        out += ',';
        number("vifeCode", v.Type_Data_Vife);
        out += ',';
        field("description", slave.text(v.Desc_Type_Data));
        out += ",\"value\":";
        const std::string_view value = slave.text(v.ValueStr);
        // A numeric value is a JSON number where its text is one (not infinite, not a number).
        if (v.numeric && isJsonNumber(value))
            out += value;
        else if (value.empty())
            out += "null";
        else
            out += jsonString(value);
        out += ',';
        field("unit", slave.text(v.unit));
        out += ',';
        number("storage", v.storage_number);
        out += ',';
        number("tariff", v.tarif);
        out += ',';
        number("subunit", v.device);
        out += ',';
        field("function", FunctionFieldStr(v));
        out += ',';
        field("dataField", slave.text(v.DataFieldStr));
        out += ",\"bcd\":";
        out += v.Is_BCD ? "true," : "false,";
        field("dif", slave.text(v.DIF));
        out += ',';
        field("difes", slave.text(v.DIFE));
        out += ',';
        // A fixed-structure record has no VIF.
        out += v.fixed ? "\"vif\":null," : "\"vif\":" + std::to_string(int(v.VIF)) + ',';
        field("vifes", slave.text(v.VIFE));
        out += ',';
        field("data", slave.text(v.totdati));
        // The key is present only when the record carried plain-text VIF characters.
        if (v.VIF_ASCII.length) {
            out += ',';
            field("vifAscii", slave.text(v.VIF_ASCII));
        }
        out += '}';
    }
    return out + "]}";
}

} // namespace mosaicor

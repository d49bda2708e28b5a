// The regular and irregular income and deduction items.
//
// An item is its recorded quantity times its standing amount (a regular
// item's units already hold the standing amount in the periods it falls
// due), or, for an item computed by condition ("2"), that value times a rate
// and a factor taken from the employee's salary: working days, per month,
// per day, per hour or per minute. The calculation computes four groups in
// this order: regular incomes, irregular incomes, regular deductions,
// irregular deductions.
#pragma once

#include <string>
#include <vector>

#include "pay/calc_record_set.hpp"
#include "pay/explanation_sink.hpp"
#include "records/pay_item_counts.hpp"

namespace payroll::pay {

// Item k (from 1) of a group: its amount, stored as the slot's computed
// amount unless the amounts stand (then the stored amount is the result).
// With a sink its page explains it.
double CalculateIncomeDeductionItem(CalcRecordSet& set, ItemSide side, records::ItemClass itemClass, int k,
                                    int formatCode, ExplanationSink* sink);

// The items of a group with their texts: the stored amounts when they
// stand, else each item's result (computed without showing its page).
PayItemList ComputeItemTexts(CalcRecordSet& set, ItemSide side, records::ItemClass itemClass, int formatCode,
                             ExplanationSink* sink);
// The same into a list that a screen shows, keeping its entries.
void RecomputeItemTexts(CalcRecordSet& set, PayItemList& list, ExplanationSink* sink);

struct PayItemGroup {
  double total = 0;    // the item texts read back and added up
  PayItemList list;    // the items with their texts
  bool changed = false;  // some slot of the group's class holds another amount than before
};

// One group. With the view flag on, the sink's outlet runs the group's item
// list after the items are computed.
PayItemGroup CalculateIncomeDeductions(CalcRecordSet& set, ItemSide side, records::ItemClass itemClass,
                                       int formatCode, ExplanationSink* sink);

// The total of a list's texts.
double ItemTextsTotal(const PayItemList& list);

// The message of a group without items: "<***รับ:-ประจำ***>ไมได้กำหนด" and
// its kin.
std::string NoItemsText(ItemSide side, records::ItemClass itemClass);
// The title of a group's list.
std::string ItemListTitle(ItemSide side, records::ItemClass itemClass);

}  // namespace payroll::pay

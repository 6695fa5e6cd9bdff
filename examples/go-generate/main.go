// Decodes an order with the structs that schemastruct generated, works with the typed fields and
// encodes the order again.
package main

import (
	"encoding/json"
	"fmt"
	"os"
)

const input = `{
  "order_id": "A-17",
  "paid": true,
  "first_item": {"sku": "pen-blue", "quantity": 3, "unit_price": 1.25},
  "notes": ["gift wrap", "no invoice"],
  "customer": {"name": "Ann", "email": "ann@example.org"},
  "coupon": "ignored: not in the schema"
}`

func main() {
	var order Order
	if err := json.Unmarshal([]byte(input), &order); err != nil {
		fmt.Fprintln(os.Stderr, "decode:", err)
		os.Exit(1)
	}

	item := order.Firstitem
	fmt.Printf("order %s for %s <%s>, paid: %t\n",
		order.Orderid, order.Customer.Name, order.Customer.Email, order.Paid)
	fmt.Printf("first item: %d x %s at %.2f = %.2f\n",
		item.Quantity, item.Sku, item.Unitprice, float64(item.Quantity)*item.Unitprice)
	fmt.Printf("notes: %d\n", len(order.Notes))

	// Zero values are left out again on the way back, by the omitempty tags.
	order.Paid = false
	order.Notes = nil
	out, err := json.Marshal(order)
	if err != nil {
		fmt.Fprintln(os.Stderr, "encode:", err)
		os.Exit(1)
	}
	fmt.Println(string(out))
}

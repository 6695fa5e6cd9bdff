package main

type Address struct {
  Number int `json:"number,omitempty"`
  Streetname string `json:"street_name,omitempty"`
  ZIP string `json:"ZIP,omitempty"`
}

type Employer struct {
  Remote bool `json:"remote,omitempty"`
  Title string `json:"title,omitempty"`
}

type Person struct {
  Birthdate string `json:"birth_date,omitempty"`
  Employer *Employer `json:"employer,omitempty"`
  Extra undefined `json:"extra,omitempty"`
  Home Address `json:"home,omitempty"`
  Name string `json:"name,omitempty"`
  Score float64 `json:"score,omitempty"`
  Tags []interface{} `json:"tags,omitempty"`
}
